#pragma once

// Requests from outside to end the program (on POSIX systems SIGTERM, SIGINT and
// SIGHUP, as screen-saver hosts and terminals send them).
namespace fw::platform {

// Starts listening for the requests. Returns a descriptor that becomes readable
// when one has come, or -1 when the platform cannot tell. Requests held back
// until now (a first stage may have blocked them while the program loaded) come
// through at once.
int WatchTerminationRequests();

// Takes the requests that came off the descriptor, so that it waits again.
void TakeTerminationRequests(int descriptor);

} // namespace fw::platform
