#include "platform/regfile/reg_document.h"

#include "base/text.h"

namespace regfile {

String FoldName(const String& name) { return base::FoldCase(name); }

namespace {

// A newline would end the line a name is written on; a NUL cannot be stored as text.
bool Writable(const String& text) {
  return text.find(u'\n') == String::npos && text.find(u'\0') == String::npos;
}

}  // namespace

bool IsValidValueName(const String& name) { return name.size() <= kMaxValueName && Writable(name); }

bool IsValidKeyPath(const String& path) {
  if (path.empty() || path.size() > kMaxKeyPath || path.front() == u'-') return false;
  if (!Writable(path)) return false;
  std::size_t depth = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(u'\\', start);
    const std::size_t len = (end == String::npos ? path.size() : end) - start;
    if (len == 0 || len > kMaxKeyComponent || ++depth > kMaxKeyDepth) return false;
    if (end == String::npos) return true;
    start = end + 1;
  }
}

const NamedValue* Key::Find(const String& name) const {
  const auto it = index_.find(FoldName(name));
  return it == index_.end() ? nullptr : &values_[it->second];
}

void Key::Set(const String& name, const platform::RegValue& value) {
  const auto [it, added] = index_.emplace(FoldName(name), values_.size());
  if (added) {
    values_.push_back({name, value});
  } else {
    values_[it->second].value = value;
  }
}

const Key* Document::Find(const String& path) const {
  const auto it = index_.find(FoldName(path));
  return it == index_.end() ? nullptr : &keys_[it->second];
}

Key& Document::Insert(const String& path) {
  const auto [it, added] = index_.emplace(FoldName(path), keys_.size());
  if (added) keys_.emplace_back(path);
  return keys_[it->second];
}

bool Document::Exists(const String& path) const {
  if (Find(path)) return true;
  const String prefix = FoldName(path) + u'\\';
  for (const auto& [folded, position] : index_)
    if (folded.starts_with(prefix)) return true;
  return false;
}

}  // namespace regfile
