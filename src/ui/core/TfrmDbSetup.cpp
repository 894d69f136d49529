/*
 * Edits the database connection settings held in an OptionsFile: an embedded file or a PostgreSQL
 * server, the server name and port, and Windows or SQL sign-in with a login name and password.
 * load fills the controls from the options at construction and again on every show. applyModes
 * enables only the controls that the current choices make meaningful, and both radio groups run it
 * again when toggled. save writes the values in one call and accepts only if the write succeeds;
 * setProblem shows a red message above the controls, hidden while its text is empty.
 */
#include "ui/core/TfrmDbSetup.h"

#include "core/Options.h"
#include "core/Scramble.h"
#include "ui/widgets/MessageBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace tavrix::ui {

TfrmDbSetup::TfrmDbSetup(OptionsFile& options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_options(options) {
    setObjectName(QStringLiteral("TfrmDbSetup"));
    setWindowTitle(tr("إعدادات البرنامج "));
    setLayoutDirection(Qt::RightToLeft);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setWordWrap(true);
    m_problem->setMinimumWidth(460);
    // Selectable, so the message can be copied.
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_problem->hide();

    // Where the data lives: the embedded file, or a PostgreSQL server.
    m_rbEmbedded = new QRadioButton(tr("قاعدة البيانات المدمجة (هذا الجهاز فقط)"), this);
    m_rbEmbedded->setObjectName(QStringLiteral("rbEmbedded"));
    m_rbServer = new QRadioButton(tr("مخدم PostgreSQL (عدة محطات)"), this);
    m_rbServer->setObjectName(QStringLiteral("rbServer"));
    // Each pair has its own group, so the engine choice and the sign-in choice are exclusive only
    // within themselves.
    auto* engineGroup = new QButtonGroup(this);
    engineGroup->addButton(m_rbEmbedded);
    engineGroup->addButton(m_rbServer);

    m_serverName = new QComboBox(this);
    m_serverName->setObjectName(QStringLiteral("edtServerName"));
    m_serverName->setEditable(true);
    // Editable: the list offers this machine's host name and localhost, but any name can be typed.
    m_serverName->addItems({QSysInfo::machineHostName(), QStringLiteral("localhost")});
    m_port = new QLineEdit(this);
    m_port->setObjectName(QStringLiteral("edtPort"));
    // The validator refuses typed text outside 1 to 65535.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));

    m_rbWindows = new QRadioButton(tr("نمط التحقق ويندوز"), this);
    m_rbWindows->setObjectName(QStringLiteral("rbWindows"));
    m_rbSql = new QRadioButton(tr("نمط التحقق SQL"), this);
    m_rbSql->setObjectName(QStringLiteral("rbSql"));
    auto* signInGroup = new QButtonGroup(this);
    signInGroup->addButton(m_rbWindows);
    signInGroup->addButton(m_rbSql);

    m_lblUserName = new QLabel(tr("اسم المستخدم"), this);
    m_lblUserName->setObjectName(QStringLiteral("lblUserName"));
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("edtUserName"));
    m_lblPassWord = new QLabel(tr("كلمة المرور"), this);
    m_lblPassWord->setObjectName(QStringLiteral("lblPassWord"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassWord"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* server = new QGroupBox(this);
    auto* form = new QFormLayout(server);
    form->addRow(tr("مخدم  SQL"), m_serverName);
    form->addRow(tr("المنفذ"), m_port);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_rbWindows);
    modes->addWidget(m_rbSql);
    form->addRow(modes);
    form->addRow(m_lblUserName, m_userName);
    form->addRow(m_lblPassWord, m_password);

    auto* ok = new QPushButton(tr("موافق"), this);
    ok->setObjectName(QStringLiteral("btnOpenDb"));
    ok->setDefault(true);
    auto* exit = new QPushButton(tr("خروج"), this);
    exit->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_problem);
    layout->addWidget(m_rbEmbedded);
    layout->addWidget(m_rbServer);
    layout->addWidget(server);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // One button per group is enough: toggled fires for both the newly checked and the newly
    // unchecked button, so every change in either group reaches applyModes.
    connect(m_rbEmbedded, &QRadioButton::toggled, this, &TfrmDbSetup::applyModes);
    connect(m_rbWindows, &QRadioButton::toggled, this, &TfrmDbSetup::applyModes);
    connect(ok, &QPushButton::clicked, this, &TfrmDbSetup::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // load runs after the connections are made.
    load();
}

void TfrmDbSetup::setProblem(const QString& text) {
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void TfrmDbSetup::showEvent(QShowEvent* event) {
    // Reloaded on each show, so edits left behind with exit are replaced by the stored values.
    load();
    QDialog::showEvent(event);
}

void TfrmDbSetup::load() {
    // Case and surrounding spaces are ignored; any other value, or none, selects the embedded
    // file.
    const bool server = m_options.text(QStringLiteral("Database/Engine")).trimmed().toLower() ==
                        u"postgresql";
    (server ? m_rbServer : m_rbEmbedded)->setChecked(true);
    m_serverName->setCurrentText(
        m_options.text(QStringLiteral("SqlServer/Name"), QSysInfo::machineHostName()));
    // When the keys are absent, the defaults are this host's name, port 5432 and login sa.
    m_port->setText(m_options.text(QStringLiteral("Database/Port"), QStringLiteral("5432")));
    // The dialog offers SQL sign-in unless Windows sign-in was stored.
    const bool windows = m_options.value(QStringLiteral("SqlServer/Windows")).toBool();
    (windows ? m_rbWindows : m_rbSql)->setChecked(true);
    m_userName->setText(m_options.text(QStringLiteral("SqlServer/LoginName"), QStringLiteral("sa")));
    // The password is stored scrambled; the field holds the unscrambled text, and save scrambles
    // it again.
    m_password->setText(unscramblePassword(m_options.text(QStringLiteral("SqlServer/PassWord"))));
    // Called directly because setChecked emits toggled only when the state actually changes.
    applyModes();
}

void TfrmDbSetup::applyModes() {
    const bool server = m_rbServer->isChecked();
    m_serverName->setEnabled(server);
    m_port->setEnabled(server);
    m_rbWindows->setEnabled(server);
    m_rbSql->setEnabled(server);
    // The login fields are active only for a server with SQL sign-in.
    const bool login = server && m_rbSql->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_lblUserName), static_cast<QWidget*>(m_userName),
                       static_cast<QWidget*>(m_lblPassWord), static_cast<QWidget*>(m_password)})
        w->setEnabled(login);
    // Disabled edits take the dialog's button colour as their background and enabled ones its base
    // colour, so inactive fields look inactive.
    const QPalette::ColorRole role = login ? QPalette::Base : QPalette::Button;
    for (QLineEdit* edit : {m_userName, m_password}) {
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, palette().color(role));
        edit->setPalette(pal);
    }
}

void TfrmDbSetup::save() {
    // The engine, server name and port are written in every case, the embedded engine included.
    std::vector<std::pair<QString, QVariant>> values{
        {QStringLiteral("Database/Engine"),
         m_rbServer->isChecked() ? QStringLiteral("postgresql") : QStringLiteral("sqlite")},
        {QStringLiteral("SqlServer/Name"), m_serverName->currentText().trimmed()},
        {QStringLiteral("Database/Port"), m_port->text().trimmed()},
    };
    // The login and password are written only for SQL sign-in; under Windows sign-in the stored
    // ones are left as they are.
    if (m_rbSql->isChecked()) {
        values.emplace_back(QStringLiteral("SqlServer/LoginName"), m_userName->text());
        values.emplace_back(QStringLiteral("SqlServer/PassWord"),
                            scramblePassword(m_password->text()));
        values.emplace_back(QStringLiteral("SqlServer/Windows"), 0);
    } else {
        values.emplace_back(QStringLiteral("SqlServer/Windows"), 1);
    }
    // On a failed write the message names the options file and the dialog stays open.
    if (!m_options.write(values)) {
        MessageBox::error(this, tr("تعذر حفظ ملف الإعدادات %1").arg(m_options.path()));
        return;
    }
    accept();
}

}  // namespace tavrix::ui
