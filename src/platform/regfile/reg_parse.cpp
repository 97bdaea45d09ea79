// Reading the regedit text format.
#include <cstdint>
#include <string_view>

#include "platform/regfile/file_text.h"
#include "base/text.h"
#include "platform/regfile/reg_document.h"

namespace regfile {

namespace {

using View = std::u16string_view;
using base::HexDigit;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

View TrimLeft(View s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

View TrimRight(View s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

View Trim(View s) { return TrimRight(TrimLeft(s)); }

// 1 to 8 hex digits, nothing else.
bool ParseHex32(View s, std::uint32_t& value) {
  if (s.empty() || s.size() > 8) return false;
  value = 0;
  for (const char16_t c : s) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

bool StartsWithNoCase(View s, View prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'A' && c <= u'Z') c += 0x20;
    if (c != prefix[i]) return false;
  }
  return true;
}

// What may follow a value on its line: blanks and a comment.
bool OnlyComment(View rest) {
  rest = TrimLeft(rest);
  return rest.empty() || rest.front() == u';';
}

View CutComment(View s) {
  const auto at = s.find(u';');
  return at == View::npos ? s : s.substr(0, at);
}

class Parser {
 public:
  explicit Parser(const String& text) : text_(text) {}

  bool Run(Document& out, ParseError& error) {
    View line;
    if (text_.find_first_not_of(u" \t\r\n") == String::npos) return true;  // empty hive
    if (!Next(line)) return Fail(error);
    line = Trim(line);
    if (line != u"Windows Registry Editor Version 5.00" && line != u"REGEDIT4")
      return Fail(error, u"Kopfzeile fehlt");
    Key* current = nullptr;
    while (Next(line)) {
      line = Trim(line);
      if (line.empty() || line.front() == u';') continue;
      if (line.front() == u'[') {
        if (line.size() < 2 || line.back() != u']') return Fail(error, u"ungültiger Schlüssel");
        const View path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == u'-')
          return Fail(error, u"Löschen von Schlüsseln wird nicht unterstützt");
        if (!IsValidKeyPath(String(path))) return Fail(error, u"ungültiger Schlüsselname");
        current = &out.Insert(String(path));
      } else if (line.front() == u'@' || line.front() == u'"') {
        if (!current) return Fail(error, u"Wert außerhalb eines Schlüssels");
        if (!ParseValue(line, *current)) return Fail(error);
      } else {
        return Fail(error, u"unverständliche Zeile");
      }
    }
    return tooLong_ ? Fail(error) : true;
  }

 private:
  // The next physical line without its line ending. False at the end or on an overlong line.
  bool Next(View& line) {
    if (tooLong_ || pos_ >= text_.size()) return false;
    std::size_t end = text_.find(u'\n', pos_);
    if (end == String::npos) end = text_.size();
    ++lineNo_;
    line = View(text_).substr(pos_, end - pos_);
    pos_ = end + 1;
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (line.size() > kMaxLineUnits) {
      tooLong_ = true;
      reason_ = u"Zeile zu lang";
      return false;
    }
    return true;
  }

  bool Fail(ParseError& error, const char16_t* reason = nullptr) {
    error = {lineNo_, reason ? String(reason) : reason_};
    if (error.reason.empty()) error.reason = u"unerwartetes Dateiende";
    return false;
  }

  bool Reject(const char16_t* reason) {
    reason_ = reason;
    return false;
  }

  // A quoted text starting at s[i] == '"'; only \\ and \" are escapes. i ends past the quote.
  bool ParseQuoted(View s, std::size_t& i, String& out) {
    ++i;
    while (i < s.size()) {
      const char16_t c = s[i];
      if (c == u'"') {
        ++i;
        return true;
      }
      if (c == u'\\') {
        if (i + 1 >= s.size() || (s[i + 1] != u'\\' && s[i + 1] != u'"'))
          return Reject(u"ungültige Escape-Sequenz");
        out.push_back(s[i + 1]);
        i += 2;
      } else {
        out.push_back(c);
        ++i;
      }
    }
    return Reject(u"Anführungszeichen fehlt");
  }

  bool ParseValue(View line, Key& key) {
    String name;
    std::size_t i = 0;
    if (line.front() == u'@') {
      i = 1;
    } else if (!ParseQuoted(line, i, name)) {
      return false;
    }
    if (!IsValidValueName(name)) return Reject(u"ungültiger Wertname");
    View rest = TrimLeft(line.substr(i));
    if (rest.empty() || rest.front() != u'=') return Reject(u"'=' fehlt");
    rest = TrimLeft(rest.substr(1));
    platform::RegValue value;
    if (!ParseData(rest, value)) return false;
    key.Set(name, value);
    return true;
  }

  bool ParseData(View rest, platform::RegValue& value) {
    if (!rest.empty() && rest.front() == u'"') {
      String text;
      std::size_t i = 0;
      if (!ParseQuoted(rest, i, text)) return false;
      if (!OnlyComment(rest.substr(i))) return Reject(u"unerwarteter Text nach dem Wert");
      value = {platform::REG_SZ_, base::StringToUtf16Bytes(text)};
      return true;
    }
    if (StartsWithNoCase(rest, u"dword:")) {
      std::uint32_t n = 0;
      if (!ParseHex32(Trim(CutComment(rest.substr(6))), n)) return Reject(u"ungültiger DWORD-Wert");
      value = {platform::REG_DWORD_,
               {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)}};
      return true;
    }
    if (StartsWithNoCase(rest, u"hex")) {
      rest.remove_prefix(3);
      std::uint32_t type = platform::REG_BINARY_;
      if (!rest.empty() && rest.front() == u'(') {
        const auto close = rest.find(u')');
        if (close == View::npos || !ParseHex32(rest.substr(1, close - 1), type))
          return Reject(u"ungültiger Datentyp");
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest.front() != u':') return Reject(u"ungültiger Datentyp");
      value.type = type;
      return ParseHexList(rest.substr(1), value.data);
    }
    if (!rest.empty() && rest.front() == u'-')
      return Reject(u"Löschen von Werten wird nicht unterstützt");
    return Reject(u"unbekannter Datentyp");
  }

  // Comma-separated bytes; a trailing backslash continues the list on the next line.
  bool ParseHexList(View first, std::vector<std::uint8_t>& data) {
    String list(TrimRight(first));
    while (!list.empty() && list.back() == u'\\') {
      list.pop_back();
      View next;
      if (!Next(next)) break;
      list.append(Trim(next));
    }
    if (tooLong_) return false;
    View items = Trim(CutComment(list));
    while (!items.empty()) {
      const auto comma = items.find(u',');
      const View item = Trim(items.substr(0, comma));
      std::uint32_t byte = 0;
      if (item.size() > 2 || !ParseHex32(item, byte)) return Reject(u"ungültige Hex-Daten");
      data.push_back(static_cast<std::uint8_t>(byte));
      if (comma == View::npos) break;
      items.remove_prefix(comma + 1);
      items = TrimLeft(items);  // a trailing comma ends the list
    }
    return true;
  }

  const String& text_;
  std::size_t pos_ = 0;
  int lineNo_ = 0;
  bool tooLong_ = false;
  String reason_;
};

}  // namespace

bool ParseDocument(std::string_view bytes, Document& out, ParseError& error) {
  out = Document();
  if (bytes.size() > kMaxFileBytes) {
    error = {0, u"größer als 1 MiB"};
    return false;
  }
  String text;
  DecodeError decode;
  if (!DecodeFileText(bytes, text, decode)) {
    error = {decode.line, decode.reason};
    return false;
  }
  Document document;
  if (!Parser(text).Run(document, error)) return false;
  out = std::move(document);
  return true;
}

}  // namespace regfile
