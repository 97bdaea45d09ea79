// libFuzzer target for the settings file reader and writer. Whatever the reader accepts, the
// writer must turn into text the reader accepts again, and that text must be a fixed point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/regfile/reg_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  regfile::Document document;
  regfile::ParseError error;
  if (!regfile::ParseDocument(bytes, document, error)) {
    if (error.reason.empty() || error.line < 0) std::abort();
    return 0;
  }
  const std::string text = regfile::SerializeDocument(document);
  regfile::Document again;
  if (!regfile::ParseDocument(text, again, error)) std::abort();
  if (regfile::SerializeDocument(again) != text) std::abort();
  if (again.Keys().size() != document.Keys().size()) std::abort();
  for (const auto& key : document.Keys()) {
    const regfile::Key* other = again.Find(key.Path());
    if (!other || !(other->Values() == key.Values())) std::abort();
  }
  return 0;
}
