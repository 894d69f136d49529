// Scenes of the data safety windows: the repair window after a data check, the
// rollover window idle and at 75 %.
#include "ui/safety/TFixForm.h"
#include "ui/safety/TTadoer_Form.h"
#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

void addSafetyScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TFixForm"), [](Session& s) {
                          auto w = std::make_unique<TFixForm>(s);
                          w->checkData();
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TTadoer_Form"), [](Session& s) { return std::make_unique<TTadoer_Form>(s); }});
    scenes.push_back({QStringLiteral("TTadoer_Form_75"), [](Session& s) {
                          auto w = std::make_unique<TTadoer_Form>(s);
                          w->showRunning(75);
                          return w;
                      }});
}

}  // namespace tavrix::ui::screens
