// A DLL linked the compiler's default way, against its run-time DLLs: a program like it is
// what the imports check is there to refuse.
#include <string>

__declspec(dllexport) std::string BmProbeGreeting(int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += std::to_string(i);
    return text;
}
