// The four kinds of hair. Each is a dark mass that gives the hair its shape, with strands
// laid over it one by one.
#pragma once

#include "figures/body.h"
#include "figures/figure.h"
#include "relief.h"

namespace artwork::figures {

// Long hair comes in two layers: the part behind the shoulders (front false) goes on before
// the neck and clothes, the rest after the head.
void LongHair(Relief& r, const Figure& f, const Body& bd, bool front);
void SlickHair(Relief& r, const Figure& f);
void HatHair(Relief& r, const Figure& f);
void CurlyHair(Relief& r, const Figure& f);

} // namespace artwork::figures
