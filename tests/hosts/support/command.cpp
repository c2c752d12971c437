/*
 * Runs a command with its standard input closed and gathers its exit status and both output
 * streams into one result that can describe itself.
 */
#include "support/command.h"

#include <sstream>

namespace bm_hosts {

std::string CommandResult::Describe() const {
    std::ostringstream text;
    text << command << ": " << (status ? status->Describe() : "did not end in time");
    if (!out.empty()) text << "\n" << out;
    if (!err.empty()) text << "\n" << err;
    return text.str();
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const e2e::Environment& env, std::chrono::milliseconds timeout) {
    CommandResult result;
    result.command = program;
    for (const auto& a : args)
        result.command += " " + a;
    e2e::Process process(program, args, env);
    process.CloseStdin();
    result.status = process.WaitExit(timeout);
    // The status stays empty even after the kill, so Succeeded() is false and Describe() reports
    // the timeout, along with any output read below.
    if (!result.status) process.Terminate(std::chrono::seconds{2});
    result.out = process.ReadStdout();
    result.err = process.ReadStderr();
    return result;
}

} // namespace bm_hosts
