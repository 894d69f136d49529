#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "صيانة": the data repair window behind the about window. Each button runs one
// repair (or the check) in one unit of work and shows what it changed or found.
class TFixForm : public QDialog {
    Q_OBJECT
public:
    explicit TFixForm(Session& session, QWidget* parent = nullptr);

    void updateDatabase();   // Button3 "تحديث قاعدة البيانات"
    void matchNumbers();     // Button9 "مطابقة ارقام الفواتير"
    void recountStock();     // ButtonStock "إعادة احتساب أرصدة المخزون"
    void checkData();        // ButtonCheck "فحص البيانات"

    QString resultText() const;

private:
    void showLines(const QStringList& lines);

    Session& m_session;
    QPlainTextEdit* m_result;
};

}  // namespace tavrix::ui
