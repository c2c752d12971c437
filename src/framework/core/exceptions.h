#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// The framework's base error. Its message is what the error box shows.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not a whole number where one is required.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A settings file that could not be written.
class EIniFileException : public Exception {
    using Exception::Exception;
};

// A named resource that the program does not carry.
class EResNotFound : public Exception {
    using Exception::Exception;
};

// Image data that cannot be read as the image it claims to be.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

// libjpeg refused the data; the message carries libjpeg's message number.
class EJPEG : public Exception {
    using Exception::Exception;
};

// The platform has no display to show the program's windows on.
class ENoDisplay : public Exception {
    using Exception::Exception;
};

} // namespace fw
