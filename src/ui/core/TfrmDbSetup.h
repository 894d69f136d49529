#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavrix {
class OptionsFile;
}

namespace tavrix::ui {

// "إعدادات البرنامج ": where the shop's database lives and how to sign in to the
// server. OK writes Options.ini and returns Accepted; "خروج" returns Rejected, and
// the start-up then ends the program.
class TfrmDbSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDbSetup(OptionsFile& options, QWidget* parent = nullptr);

    // Shows why the last attempt failed above the fields (empty: nothing to show).
    void setProblem(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void save();
    void applyModes();

    OptionsFile& m_options;
    QLabel* m_problem;
    QRadioButton* m_rbEmbedded;
    QRadioButton* m_rbServer;
    QComboBox* m_serverName;
    QLineEdit* m_port;
    QRadioButton* m_rbWindows;
    QRadioButton* m_rbSql;
    QLabel* m_lblUserName;
    QLabel* m_lblPassWord;
    QLineEdit* m_userName;
    QLineEdit* m_password;
};

}  // namespace tavrix::ui
