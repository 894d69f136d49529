#pragma once

#include "core/Session.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tavrix::ui::screens {

// One picture of a window: `make` builds the window in the state worth looking at;
// it is shown, given time to lay out, and saved as <name>.png.
struct Scene {
    QString name;
    std::function<std::unique_ptr<QWidget>(Session&)> make;
};

using SceneList = std::vector<Scene>;

// A property set on a scene's window: the picture is the whole screen (the window with
// the dialogs it opened over it), not the window alone.
inline constexpr char kWholeScreen[] = "tavrixWholeScreen";

// Each window library adds its scenes here.
void addCoreScenes(SceneList& scenes);
void addCatalogueScenes(SceneList& scenes);
void addTradingScenes(SceneList& scenes);
void addPrintScenes(SceneList& scenes);
void addAccountScenes(SceneList& scenes);
void addPricingScenes(SceneList& scenes);
void addManufacturingScenes(SceneList& scenes);
void addMaintenanceScenes(SceneList& scenes);
void addWorkshopScenes(SceneList& scenes);
void addReportScenes(SceneList& scenes);
void addSafetyScenes(SceneList& scenes);
void addCashScenes(SceneList& scenes);
void addRestaurantScenes(SceneList& scenes);
void addWorkshopReportScenes(SceneList& scenes);

}  // namespace tavrix::ui::screens
