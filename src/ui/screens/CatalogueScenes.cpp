#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

void addCatalogueScenes(SceneList&) {}

}  // namespace tavrix::ui::screens
