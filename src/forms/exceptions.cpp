/*
 * Stores each message along with its UTF-8 form for what().
 */
#include "forms/exceptions.h"

#include "forms/strings.h"

namespace forms {

Exception::Exception(String message)
    : message_(std::move(message)), utf8_(StringToUtf8(message_)) {}

}  // namespace forms
