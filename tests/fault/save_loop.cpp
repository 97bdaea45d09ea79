// Saves the settings file over and over until it is killed. Each value carries its own check:
// "N:<padding>:N", with a padding whose length depends on N.
#include <unistd.h>

#include <string>

#include "base/text.h"
#include "forms/registry.h"
#include "platform/regfile/file_hive.h"
#include "save_probe.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  regfile::FileHive hive(argv[1], [](const base::String&) {});
  for (unsigned i = 1;; ++i) {
    const platform::KeyHandle key = hive.OpenKey(kProbeKey, true, forms::KEY_ALL_ACCESS);
    if (key == 0 || !hive.SetValue(key, kProbeName, ProbeValue(i))) return 1;
    hive.CloseKey(key);
    if (i == 1) (void)!::write(1, "saved\n", 6);
  }
}
