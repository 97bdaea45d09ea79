// The platform errors the program lets reach the application's default handler.
#pragma once

#include <exception>
#include <string>

#include "forms/types.h"

namespace forms {

// Holds the message in two forms, so what() can hand out a pointer without converting or
// allocating; the pointer is valid as long as the exception object.
class Exception : public std::exception {
 public:
  explicit Exception(String message);
  const String& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  // Must stay declared before utf8_: the constructor builds utf8_ from message_, and members are
  // initialised in declaration order.
  String message_;
  std::string utf8_;
};

class ERegistryException : public Exception {
  using Exception::Exception;
};

class EOutOfResources : public Exception {
  using Exception::Exception;
};

class EInvalidCast : public Exception {
  using Exception::Exception;
};

class EInvalidOperation : public Exception {
  using Exception::Exception;
};

// Message texts of the class library.
inline constexpr char16_t kInvalidRegType[] = u"Ungültiger Datentyp für '%s'";
inline constexpr char16_t kRegSetDataFailed[] = u"Fehler beim Setzen der Daten für '%s'";
inline constexpr char16_t kRegGetDataFailed[] = u"Fehler beim Holen der Daten für '%s'";
inline constexpr char16_t kNoTimers[] = u"Nicht genügend Timer verfügbar";
inline constexpr char16_t kInvalidCast[] = u"Ungültige Typumwandlung";
// Goes with the EInvalidOperation that TForm::Handle throws when the form's window is a bar.
inline constexpr char16_t kBarIsNoDialog[] = u"Ein Balken ist kein Dialogfenster";

}  // namespace forms
