#include "cli/CliContext.h"
#include "cli/Commands.h"

namespace tavrix::cli {

std::span<const Command> tradingCommands() { return {}; }

}  // namespace tavrix::cli
