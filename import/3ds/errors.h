#pragma once

#include "platform/exception.h"

#include <string>

namespace quorvane {

// The one error of the 3DS reader; it carries one of the texts of const3ds.
class E3DSError : public Exception {
public:
    using Exception::Exception;
};

// The reader's messages, referred to by key. A line break inside a message is a carriage return.
namespace const3ds {
inline constexpr const char* error3ds_no_mem = "Not enough memory to complete operation.";
inline constexpr const char* error3ds_invalid_chunk =
    "An invalid Chunk structure was encountered while reading\r"
    "the database. Usually caused by a corrupt database or file.";
inline constexpr const char* error3ds_invalid_database =
    "The database passed as an argument has not be created yet.";
inline constexpr const char* error3ds_wrong_database =
    "The database passed as an argument is the wrong kind of\r"
    "database for this function.";
inline constexpr const char* error3ds_wrong_object =
    "The Name passed to the functions exists but is not the type of object asked for.\r"
    "For example asking for a mesh object with the GetCameraByName3DS function.";
inline constexpr const char* error3ds_invalid_index = "Invalid index %d.";
} // namespace const3ds

// Raises E3DSError with the message.
[[noreturn]] void ShowError(const std::string& message);
// Raises E3DSError with the message after putting the integer in place of its "%d".
[[noreturn]] void ShowErrorFormatted(const std::string& format, long long argument);

} // namespace quorvane
