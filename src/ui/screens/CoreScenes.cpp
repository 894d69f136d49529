#include "ui/core/TMainForm.h"
#include "ui/core/TfrmDbSetup.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/DateDialog.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui::screens {

void addCoreScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TfrmDbSetup"), [](Session& s) {
                          auto w = std::make_unique<TfrmDbSetup>(s.options);
                          w->setProblem(QStringLiteral(
                              "تعذر الاتصال بمخدم قاعدة البيانات.\nconnection to server at "
                              "\"shop-server\" (10.0.0.5), port 5432 failed: Connection refused"));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("MessageBox_LongText"), [](Session&) {
                          return std::make_unique<MessageBox>(
                              QStringLiteral("حدث خطأ في حفظ الفاتورة تأكد من الفاتورة. ")
                                      .repeated(8) +
                                  QStringLiteral("\nرقم الفاتورة 1500"),
                              MessageKind::Error, MessageButton::Ok);
                      }});
    scenes.push_back({QStringLiteral("MessageBox_YesNo"), [](Session&) {
                          return std::make_unique<MessageBox>(
                              QStringLiteral("هل تريد بالفعل تدوير الارصدة؟"),
                              MessageKind::Confirmation, MessageButton::Yes | MessageButton::No);
                      }});
    scenes.push_back({QStringLiteral("TDone_Msg_Fm"), [](Session&) {
                          auto w = std::make_unique<DoneNotice>();
                          w->setAttribute(Qt::WA_TranslucentBackground, false);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TDateDir"),
                      [](Session&) { return std::make_unique<DateDialog>(nullptr, QDate(2026, 12, 13)); }});
    scenes.push_back({QStringLiteral("TMainForm"),
                      [](Session& s) { return std::make_unique<TMainForm>(s); }});
}

}  // namespace tavrix::ui::screens
