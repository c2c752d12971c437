#include "framework/platform/signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace fw::platform {

namespace {

// The pipe that carries the signals out of the handler.
int signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

int WatchTerminationRequests() {
    if (signalPipe[0] >= 0) return signalPipe[0];
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(sig, &sa, nullptr);
        sigaddset(&ending, sig);
    }
    // The first stage blocked them before the toolkit loaded: one that came
    // meanwhile is handled now.
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    return signalPipe[0];
}

void TakeTerminationRequests(int descriptor) {
    char buf[64];
    while (read(descriptor, buf, sizeof buf) > 0) {
    }
}

} // namespace fw::platform
