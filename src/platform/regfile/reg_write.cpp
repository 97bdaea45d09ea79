// Writing the regedit text format, the way regedit itself exports a key.
#include <algorithm>
#include <cstdio>

#include "platform/regfile/file_text.h"
#include "platform/regfile/reg_document.h"

namespace regfile {

namespace {

constexpr std::size_t kWrapColumn = 76;

void AppendEscaped(const String& text, std::string& out) {
  String escaped;
  escaped.reserve(text.size() + 2);
  for (const char16_t c : text) {
    if (c == u'\\' || c == u'"') escaped.push_back(u'\\');
    escaped.push_back(c);
  }
  out.push_back('"');
  AppendUtf8(escaped, out);
  out.push_back('"');
}

// The text of a REG_SZ that can be written as "text": NUL-terminated UTF-16LE with no other
// NUL, no control character but tab, valid surrogate pairs, and short enough for one line.
bool TextForm(const platform::RegValue& value, const String& name, String& text) {
  const auto& d = value.data;
  if (value.type != platform::REG_SZ_ || d.size() < 2 || d.size() % 2 != 0) return false;
  if (d.size() + 2 * name.size() + 16 > kMaxLineUnits) return false;
  text.clear();
  for (std::size_t i = 0; i < d.size(); i += 2)
    text.push_back(static_cast<char16_t>(d[i] | (d[i + 1] << 8)));
  if (text.back() != 0) return false;
  text.pop_back();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x20 && c != u'\t') return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) return false;
      ++i;
    } else if (c >= 0xDC00 && c < 0xE000) {
      return false;
    }
  }
  return true;
}

void AppendValue(const NamedValue& v, std::string& out) {
  const std::size_t lineStart = out.size();
  if (v.name.empty()) {
    out.push_back('@');
  } else {
    AppendEscaped(v.name, out);
  }
  out.push_back('=');
  const auto& d = v.value.data;
  String text;
  char buf[32];
  if (TextForm(v.value, v.name, text)) {
    AppendEscaped(text, out);
  } else if (v.value.type == platform::REG_DWORD_ && d.size() == 4) {
    std::snprintf(buf, sizeof buf, "dword:%02x%02x%02x%02x", d[3], d[2], d[1], d[0]);
    out += buf;
  } else {
    if (v.value.type == platform::REG_BINARY_) {
      out += "hex:";
    } else {
      std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.value.type));
      out += buf;
    }
    std::size_t column = out.size() - lineStart;
    for (std::size_t i = 0; i < d.size(); ++i) {
      std::snprintf(buf, sizeof buf, "%02x", d[i]);
      out += buf;
      column += 2;
      if (i + 1 == d.size()) break;
      out.push_back(',');
      ++column;
      if (column >= kWrapColumn) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
  out.push_back('\n');
}

// Sort key of a path: folded, with the separator below every other character so that a key
// comes right before its subkeys.
String SortKey(const String& path) {
  String key = FoldName(path);
  std::replace(key.begin(), key.end(), u'\\', u'\0');
  return key;
}

}  // namespace

std::string SerializeDocument(const Document& document) {
  const auto& keys = document.Keys();
  std::vector<std::pair<String, std::size_t>> order;
  order.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order.emplace_back(SortKey(keys[i].Path()), i);
  std::sort(order.begin(), order.end());

  std::string out = "Windows Registry Editor Version 5.00\n\n";
  for (const auto& [sortKey, index] : order) {
    const Key& key = keys[index];
    out.push_back('[');
    AppendUtf8(key.Path(), out);
    out += "]\n";
    for (const auto& value : key.Values()) AppendValue(value, out);
    out.push_back('\n');
  }
  return out;
}

}  // namespace regfile
