#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

void addTradingScenes(SceneList&) {}

}  // namespace tavrix::ui::screens
