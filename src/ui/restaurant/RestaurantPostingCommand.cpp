/*
 * Asks for confirmation, then posts the waiting food bills through RestaurantPosting under a busy
 * cursor and reports the outcome. A PostingError is shown as an error, a UserError as information,
 * and an empty failure text brings the done notice.
 */
#include "ui/restaurant/RestaurantPostingCommand.h"

#include "core/Session.h"
#include "restaurant/RestaurantPosting.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QGuiApplication>

namespace tavrix::ui {

using namespace tavrix::restaurant;

namespace {
// The busy cursor for as long as the posting runs, whichever way it ends.
struct BusyCursor {
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};
}  // namespace

void postFoodBills(Session& session, QWidget* parent) {
    if (!MessageBox::confirm(parent, posting_text::question())) return;
    QString failure;
    bool refused = false;
    {
        BusyCursor busy;
        try {
            RestaurantPosting(*session.db).post(session.userGuid());
        } catch (const PostingError& e) {
            failure = e.message();
        } catch (const UserError& e) {
            failure = e.message();
            refused = true;
        }
    }
    if (failure.isEmpty())
        DoneNotice::show(parent);
    else if (refused)
        MessageBox::information(parent, failure);
    else
        MessageBox::error(parent, failure);
}

}  // namespace tavrix::ui
