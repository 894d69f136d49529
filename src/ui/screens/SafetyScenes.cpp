// Scenes of the data safety windows: the repair window after a data check.
#include "ui/safety/TFixForm.h"
#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

void addSafetyScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TFixForm"), [](Session& s) {
                          auto w = std::make_unique<TFixForm>(s);
                          w->checkData();
                          return w;
                      }});
}

}  // namespace tavrix::ui::screens
