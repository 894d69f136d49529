#pragma once

#include "core/Database.h"
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Startup.h"
#include "core/Users.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tavrix {

// What a running program knows beyond a single window: where its files are, its
// settings, the open database, the values read at start-up and who is signed in.
// Windows and commands receive it; nothing of it is global.
struct Session {
    explicit Session(ProgramHome h) : home(std::move(h)), options(home.optionsPath()) {}

    ProgramHome home;
    OptionsFile options;
    std::unique_ptr<Database> db;
    ProgramValues values;
    StoreInfo store;
    std::optional<User> user;
    // What windows keep from one opening to the next during a session (the old
    // program's windows lived as long as the program), by "Window/what".
    QHash<QString, QString> remembered;

    // The key every save stamps into userguid; the zero key before anyone signed in.
    Guid userGuid() const { return user ? user->guid : Guid::zero(); }
    bool can(Permission p) const { return user && user->permissions.has(p); }
};

}  // namespace tavrix
