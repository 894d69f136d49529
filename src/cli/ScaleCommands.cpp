#include "cli/CliContext.h"
#include "cli/Commands.h"

namespace tavrix::cli {

std::span<const Command> scaleCommands() { return {}; }

}  // namespace tavrix::cli
