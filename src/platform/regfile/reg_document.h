// The settings file in memory: keys with their typed values, parsed from and written as the
// regedit text format ("Windows Registry Editor Version 5.00"). Pure: no files, no system calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/types.h"
#include "platform/platform.h"

namespace regfile {

using base::String;

// Limits past which a file is taken as damaged rather than parsed further.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
inline constexpr std::size_t kMaxLineUnits = 65536;
inline constexpr std::size_t kMaxKeyDepth = 512;
inline constexpr std::size_t kMaxKeyComponent = 255;
inline constexpr std::size_t kMaxKeyPath = 32767;
inline constexpr std::size_t kMaxValueName = 16383;

// Registry names compare without regard to letter case.
String FoldName(const String& name);

// True when name can be stored as a value name (empty = the key's default value).
bool IsValidValueName(const String& name);
// True when path is a full key path ("HKEY_CURRENT_USER\Software\…") within the limits above.
bool IsValidKeyPath(const String& path);

struct NamedValue {
  String name;  // as first written; empty for the default value ("@")
  platform::RegValue value;
  friend bool operator==(const NamedValue& a, const NamedValue& b) {
    return a.name == b.name && a.value.type == b.value.type && a.value.data == b.value.data;
  }
};

class Key {
 public:
  explicit Key(String path) : path_(std::move(path)) {}
  const String& Path() const { return path_; }
  const std::vector<NamedValue>& Values() const { return values_; }
  const NamedValue* Find(const String& name) const;
  // Replaces a value of that name (keeping the name's first spelling) or appends a new one.
  void Set(const String& name, const platform::RegValue& value);

 private:
  String path_;
  std::vector<NamedValue> values_;
  std::unordered_map<String, std::size_t> index_;  // folded name -> position in values_
};

class Document {
 public:
  const std::vector<Key>& Keys() const { return keys_; }
  const Key* Find(const String& path) const;
  // The key of that path, added (with this spelling) when it is not there yet.
  Key& Insert(const String& path);
  // True when the key is in the document itself or as the parent of one that is.
  bool Exists(const String& path) const;

 private:
  std::vector<Key> keys_;
  std::unordered_map<String, std::size_t> index_;  // folded path -> position in keys_
};

struct ParseError {
  int line = 0;  // 1-based; 0 when the file as a whole is at fault (size, encoding)
  String reason;
};

// Bytes of a settings file -> document. False with the error when the bytes are not a valid file.
bool ParseDocument(std::string_view bytes, Document& out, ParseError& error);

// Document -> UTF-8 text without byte order mark, \n line endings, keys in a stable order.
std::string SerializeDocument(const Document& document);

}  // namespace regfile
