#include "cli/CliContext.h"
#include "cli/Commands.h"

namespace tavrix::cli {

std::span<const Command> printCommands() { return {}; }

}  // namespace tavrix::cli
