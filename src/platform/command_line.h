// The program's command line, handed from the entry point to the platform: CreatePlatform()
// takes no arguments, so main stores them here first. A platform without options ignores them.
#pragma once

namespace platform {

struct CommandLineArgs {
  int argc = 0;
  char** argv = nullptr;
};

inline CommandLineArgs& CommandLineStorage() {
  static CommandLineArgs args;
  return args;
}

inline void SetCommandLine(int argc, char** argv) { CommandLineStorage() = {argc, argv}; }
inline const CommandLineArgs& CommandLine() { return CommandLineStorage(); }

}  // namespace platform
