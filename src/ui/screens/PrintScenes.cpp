#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

void addPrintScenes(SceneList&) {}

}  // namespace tavrix::ui::screens
