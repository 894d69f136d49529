/*
 * Joins each subsystem's command table into the single list that tavrix-cli searches and lists.
 */
#include "cli/Commands.h"

#include <vector>

namespace tavrix::cli {

std::span<const Command> allCommands() {
    // Built once, on first call, in the order of the groups below; the returned span stays valid
    // for the whole run.
    static const std::vector<Command> all = [] {
        std::vector<Command> v;
        for (auto group : {coreCommands(), tradingCommands(), documentListCommands(), printCommands(),
                           accountCommands(), cashCommands(), pricingCommands(), manufacturingCommands(),
                           workshopCommands(), restaurantCommands(), safetyCommands(), scaleCommands()})
            v.insert(v.end(), group.begin(), group.end());
        return v;
    }();
    return all;
}

}  // namespace tavrix::cli
