/*
 * Edits user accounts: a name, a password and kPermissionCount flags. Each flag is a check box
 * built from kFlagBoxes and sorted onto the general page, its reports frame or the maintenance
 * page. Each show clears the fields and reloads the whole user list from UserStore. The navigation
 * buttons then load one user by index, and save gathers the fields into a UserDraft, writes it and
 * reloads. The hidden guid field links the fields to the record being edited: load fills it and
 * clearFields empties it.
 */
#include "ui/core/TUsers_Form.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// The check box of each flag: its object name and caption, flag 1 first.
struct FlagBox {
    // The object name given to the check box.
    const char* name;
    const char* caption;
};

// Indexed by flag number minus one, so the entry order must follow the flag numbers used by
// Permissions.
const FlagBox kFlagBoxes[kPermissionCount] = {
    {"Ch1", QT_TRANSLATE_NOOP("TUsers_Form", "النسخ الاحتياطي")},
    {"CH2", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة مورد")},
    {"CH3", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة زبون")},
    {"CH4", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة مادة")},
    {"CH5", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة صنف")},
    {"CH6", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة مستودع")},
    {"CH7", QT_TRANSLATE_NOOP("TUsers_Form", "اضافة نثريات")},
    {"CH8", QT_TRANSLATE_NOOP("TUsers_Form", "العملة")},
    {"CH9", QT_TRANSLATE_NOOP("TUsers_Form", "بضاعة اول مدة")},
    {"CH10", QT_TRANSLATE_NOOP("TUsers_Form", "تسديد دفعات")},
    {"CH11", QT_TRANSLATE_NOOP("TUsers_Form", "تدوير ارصدة")},
    {"CH12", QT_TRANSLATE_NOOP("TUsers_Form", "فاتورة شراء")},
    {"CH13", QT_TRANSLATE_NOOP("TUsers_Form", "فاتورة مبيع")},
    {"CH14", QT_TRANSLATE_NOOP("TUsers_Form", "مرتجع مبيع")},
    {"CH15", QT_TRANSLATE_NOOP("TUsers_Form", "مرتجع شراء")},
    {"CH16", QT_TRANSLATE_NOOP("TUsers_Form", "فواتير نثرية")},
    {"CH17", QT_TRANSLATE_NOOP("TUsers_Form", "كميات مواد")},
    {"CH18", QT_TRANSLATE_NOOP("TUsers_Form", "حسابات")},
    {"CH19", QT_TRANSLATE_NOOP("TUsers_Form", "فواتير آجلة")},
    {"CH20", QT_TRANSLATE_NOOP("TUsers_Form", "حركة الصندوق")},
    {"CH21", QT_TRANSLATE_NOOP("TUsers_Form", "تقرير مبيعات")},
    {"CH22", QT_TRANSLATE_NOOP("TUsers_Form", "تقرير مشتريات")},
    {"Ch23", QT_TRANSLATE_NOOP("TUsers_Form", "تقرير الارباح")},
    {"CH24", QT_TRANSLATE_NOOP("TUsers_Form", "تنبيهات")},
    {"CH25", QT_TRANSLATE_NOOP("TUsers_Form", "سماحيات المستخدمين")},
    {"CH26", QT_TRANSLATE_NOOP("TUsers_Form", "اكثر/اقل مبيع")},
    {"CH27", QT_TRANSLATE_NOOP("TUsers_Form", "المواد المنتهية الصلاحية")},
    {"CH28", QT_TRANSLATE_NOOP("TUsers_Form", "زيادة/انقاص رأس المل")},
    {"CH29", QT_TRANSLATE_NOOP("TUsers_Form", "حركة المادة")},
    {"CH30", QT_TRANSLATE_NOOP("TUsers_Form", "حركة مناقلة")},
    {"CH31", QT_TRANSLATE_NOOP("TUsers_Form", "طلبية شراء")},
    {"CH32", QT_TRANSLATE_NOOP("TUsers_Form", "طلبية مبيع")},
    {"CH33", QT_TRANSLATE_NOOP("TUsers_Form", "شجرة المواد")},
    {"CH34", QT_TRANSLATE_NOOP("TUsers_Form", "معلومات المخزن")},
    {"CH35", QT_TRANSLATE_NOOP("TUsers_Form", "بحث عن بطاقة صيانة")},
    {"CH36", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة اعطال")},
    {"CH37", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة فني")},
    {"CH38", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة اعمال")},
    {"CH39", QT_TRANSLATE_NOOP("TUsers_Form", "تقارير صيانات")},
    {"CH40", QT_TRANSLATE_NOOP("TUsers_Form", "اعدادات")},
    {"CH41", QT_TRANSLATE_NOOP("TUsers_Form", "التنبيهات")},
    {"CH42", QT_TRANSLATE_NOOP("TUsers_Form", "بطاقة صيانة جديدية")},
    {"CH43", QT_TRANSLATE_NOOP("TUsers_Form", "زيادة/انقاص اسعار المواد")},
    {"CH44", QT_TRANSLATE_NOOP("TUsers_Form", "تصنيع")},
};

// Where each flag stands: the reports frame and the maintenance page; the rest on
// the general page.
bool isReport(int flag) {
    // Flags 17 to 24, 26, 27 and 29 go into the reports frame, 11 in all.
    return (flag >= 17 && flag <= 24) || flag == 26 || flag == 27 || flag == 29;
}
// Flags 35 to 40 and 42 go onto the maintenance page, 7 in all.
bool isMaintenance(int flag) { return (flag >= 35 && flag <= 40) || flag == 42; }

// Lays check boxes out in columns of `rows`, filling from the right.
void addInColumns(QGridLayout* grid, const QList<QCheckBox*>& boxes, int rows) {
    // Column by column: with rows 9, box index 9 lands in row 0 of column 1. Under right-to-left,
    // column 0 is the rightmost.
    for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes[i], i % rows, i / rows);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& tip = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off, so Enter in a field clicks no button.
    b->setAutoDefault(false);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

}  // namespace

TUsers_Form::TUsers_Form(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_session(session) {
    setObjectName(QStringLiteral("TUsers_Form"));
    setWindowTitle(tr("صلاحيات المستخدمين"));
    setLayoutDirection(Qt::RightToLeft);

    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("EUserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EPassWord"));
    m_password->setEchoMode(QLineEdit::Password);
    m_guid = new QLineEdit(this);
    m_guid->setObjectName(QStringLiteral("EGuid"));
    // Hidden: it carries the loaded user's guid only for save.
    m_guid->hide();

    // First, previous, next, last: from right to left, so the arrows point the way
    // a right-to-left list runs.
    auto* first = makeButton(this, "tefxSpeedButton3", QStringLiteral("⏭"), tr("الأول"));
    auto* previous = makeButton(this, "tefxSpeedButton2", QStringLiteral("▶"), tr("السابق"));
    auto* next = makeButton(this, "tefxSpeedButton1", QStringLiteral("◀"), tr("التالي"));
    auto* last = makeButton(this, "tefxSpeedButton4", QStringLiteral("⏮"), tr("الأخير"));
    auto* navigation = new QHBoxLayout;
    for (QPushButton* b : {first, previous, next, last}) {
        b->setFixedWidth(44);
        navigation->addWidget(b);
    }
    navigation->addStretch();

    auto* fields = new QFormLayout;
    fields->addRow(tr("اسم المستخدم"), m_userName);
    fields->addRow(tr("كلمة المرور"), m_password);
    fields->addRow(navigation);

    QList<QCheckBox*> general, reports, maintenance;
    for (int flag = 1; flag <= kPermissionCount; ++flag) {
        const FlagBox& f = kFlagBoxes[flag - 1];
        auto* box = new QCheckBox(QCoreApplication::translate("TUsers_Form", f.caption), this);
        box->setObjectName(QString::fromLatin1(f.name));
        m_flags[flag - 1] = box;
        (isMaintenance(flag) ? maintenance : isReport(flag) ? reports : general).append(box);
    }

    // Created without a parent; addTab below reparents it to the tab widget.
    auto* generalPage = new QWidget;
    generalPage->setObjectName(QStringLiteral("TabGeneral"));
    auto* generalGrid = new QGridLayout;
    // The 26 general flags in columns of 9 make three columns of 9, 9 and 8.
    addInColumns(generalGrid, general, 9);
    auto* reportsFrame = new QGroupBox(tr("تقارير"), generalPage);
    reportsFrame->setObjectName(QStringLiteral("GBReports"));
    auto* reportsGrid = new QGridLayout(reportsFrame);
    // The 11 report flags in columns of 6 make two columns of 6 and 5.
    addInColumns(reportsGrid, reports, 6);
    auto* generalLayout = new QVBoxLayout(generalPage);
    generalLayout->addLayout(generalGrid);
    generalLayout->addWidget(reportsFrame);
    generalLayout->addStretch();

    auto* maintenancePage = new QWidget;
    maintenancePage->setObjectName(QStringLiteral("TabMaintenance"));
    auto* maintenanceGrid = new QGridLayout;
    // The 7 maintenance flags fit in one column.
    addInColumns(maintenanceGrid, maintenance, 9);
    auto* maintenanceLayout = new QVBoxLayout(maintenancePage);
    maintenanceLayout->addLayout(maintenanceGrid);
    maintenanceLayout->addStretch();

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(generalPage, tr("صلاحيات عامة"));
    pages->addTab(maintenancePage, tr("صلاحيات الصيانات"));
    auto* flagsGroup = new QGroupBox(tr("سماحيات المستخدم"), this);
    flagsGroup->setObjectName(QStringLiteral("GBFlags"));
    auto* flagsLayout = new QVBoxLayout(flagsGroup);
    flagsLayout->addWidget(pages);

    auto* newButton = makeButton(this, "TeButton3", tr("جديد"));
    auto* save = makeButton(this, "TeButton1", tr("حفظ"));
    auto* exit = makeButton(this, "TeButton2", tr("خروج"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(flagsGroup);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(first, &QPushButton::clicked, this, [this] { moveTo(0); });
    // Previous and next rely on moveTo's clamp: from m_pos -1, with nothing shown, previous asks
    // for -2 and lands on user 0, and next on the last user stays there.
    connect(previous, &QPushButton::clicked, this, [this] { moveTo(m_pos - 1); });
    connect(next, &QPushButton::clicked, this, [this] { moveTo(m_pos + 1); });
    // With an empty list this asks for -1, but moveTo returns before clamping.
    connect(last, &QPushButton::clicked, this, [this] { moveTo(int(m_users.size()) - 1); });
    connect(newButton, &QPushButton::clicked, this, &TUsers_Form::TeButton3Click);
    connect(save, &QPushButton::clicked, this, &TUsers_Form::TeButton1Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TUsers_Form::showEvent(QShowEvent* event) {
    // FormShow runs before the base showEvent, so every opening starts with cleared fields and a
    // fresh list.
    FormShow();
    QDialog::showEvent(event);
}

void TUsers_Form::FormShow() {
    clearFields();
    // No user is shown, so next asks for index 0.
    m_pos = -1;
    try {
        m_users = UserStore(*m_session.db).list();
    } catch (const DbError& e) {
        // On a database error the list is emptied, so navigation reports there is nothing to show.
        m_users.clear();
        MessageBox::error(this, e.message());
    }
}

void TUsers_Form::clearFields() {
    m_guid->clear();
    m_userName->clear();
    m_password->clear();
    // The placeholder is cleared too, so after new the password field no longer hints that leaving
    // it empty keeps a password.
    m_password->setPlaceholderText({});
    for (QCheckBox* box : m_flags) box->setChecked(false);
}

void TUsers_Form::moveTo(int index) {
    // For an empty list it informs the user and leaves m_pos and the fields unchanged.
    if (m_users.isEmpty()) {
        QMessageBox::information(this, windowTitle(), tr("لا يوجد جلسات لعرضها"));
        return;
    }
    // With 3 users, moveTo(5) shows index 2 and moveTo(-2) shows index 0.
    m_pos = std::clamp(index, 0, int(m_users.size()) - 1);
    load(m_users[m_pos]);
}

void TUsers_Form::load(const User& user) {
    clearFields();
    // The guid's text goes into the hidden field, where save reads it back with Guid::fromText.
    m_guid->setText(user.guid.text());
    m_userName->setText(user.username);
    // The stored password stays where it is; an empty field on save keeps it.
    m_password->setPlaceholderText(tr("اتركها فارغة لإبقاء كلمة المرور الحالية"));
    // Flags are read by number, 1 to kPermissionCount, into the box at that number minus one.
    for (int flag = 1; flag <= kPermissionCount; ++flag)
        m_flags[flag - 1]->setChecked(user.permissions.flag(flag));
}

void TUsers_Form::TeButton3Click() {
    clearFields();
    // clearFields also empties the hidden guid, so the fields are no longer tied to the user shown
    // before.
    m_userName->setFocus();
}

void TUsers_Form::TeButton1Click() {
    UserDraft draft;
    // Taken from the hidden field, which load fills and clearFields empties.
    draft.guid = Guid::fromText(m_guid->text());
    draft.username = m_userName->text();
    // Sent as typed, empty included; UserStore::save decides what an empty password means.
    draft.password = m_password->text();
    for (int flag = 1; flag <= kPermissionCount; ++flag)
        draft.permissions.setFlag(flag, m_flags[flag - 1]->isChecked());
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        UserStore(*m_session.db).save(draft);
        QApplication::restoreOverrideCursor();
    } catch (const UserError& e) {
        QApplication::restoreOverrideCursor();
        MessageBox::information(this, e.message());
        return;
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        MessageBox::error(this, e.message());
        return;
    }
    // After a successful save, FormShow reloads the list and clears the fields, which puts m_pos
    // back to -1.
    DoneNotice::show(this);
    FormShow();
}

}  // namespace tavrix::ui
