// The program as the benchmarks run it: the real start on the real platform, with every timer
// tick counted into the file named by KREUZLICHT_TICKS_FILE (the count so far, rewritten once
// a second). With KREUZLICHT_BASELINE=1 it is the baseline the figures are compared with: the
// design before idle ticks, whose timer ticks every 2 ms whether or not anything changes.
#include <cstdlib>
#include <string>

#include "app/Kreuzlicht.h"
#include "counting_platform.h"
#include "forms/application.h"
#include "platform/command_line.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  forms::TFormsLibrary library(
      std::make_unique<bench::CountingPlatform>(platform::CreatePlatform(),
                                                Environment("KREUZLICHT_TICKS_FILE")),
      u"Kreuzlicht");
  forms::Application->IdleTimers = Environment("KREUZLICHT_BASELINE") != "1";
  return KreuzlichtMain();
}
