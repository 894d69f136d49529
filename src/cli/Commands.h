#pragma once

#include <span>

namespace tavrix::cli {

class CliContext;

struct Command {
    const char* name;   // e.g. "init", "document save"
    const char* usage;  // arguments after the name
    const char* help;
    int (*run)(CliContext&);
};

// Every command of tavrix-cli; each subsystem adds its own in its Commands*.cpp file
// and lists them in Commands.cpp.
std::span<const Command> allCommands();

// The commands of each subsystem, each in its own *Commands.cpp.
std::span<const Command> coreCommands();
std::span<const Command> tradingCommands();
std::span<const Command> printCommands();
std::span<const Command> scaleCommands();
std::span<const Command> documentListCommands();
std::span<const Command> accountCommands();
std::span<const Command> pricingCommands();
std::span<const Command> safetyCommands();
std::span<const Command> cashCommands();
std::span<const Command> manufacturingCommands();
std::span<const Command> workshopCommands();
std::span<const Command> restaurantCommands();

}  // namespace tavrix::cli
