-- Users with their 44 permission flags, and the one-row program options.
-- A password is kept only as an Argon2id hash.

CREATE TABLE IF NOT EXISTS users (
    guid ${GUID_KEY},
    num ${INT},
    username ${TEXT},
    password ${TEXT},
    ch1 ${INT},
    ch2 ${INT},
    ch3 ${INT},
    ch4 ${INT},
    ch5 ${INT},
    ch6 ${INT},
    ch7 ${INT},
    ch8 ${INT},
    ch9 ${INT},
    ch10 ${INT},
    ch11 ${INT},
    ch12 ${INT},
    ch13 ${INT},
    ch14 ${INT},
    ch15 ${INT},
    ch16 ${INT},
    ch17 ${INT},
    ch18 ${INT},
    ch19 ${INT},
    ch20 ${INT},
    ch21 ${INT},
    ch22 ${INT},
    ch23 ${INT},
    ch24 ${INT},
    ch25 ${INT},
    ch26 ${INT},
    ch27 ${INT},
    ch28 ${INT},
    ch29 ${INT},
    ch30 ${INT},
    ch31 ${INT},
    ch32 ${INT},
    ch33 ${INT},
    ch34 ${INT},
    ch35 ${INT},
    ch36 ${INT},
    ch37 ${INT},
    ch38 ${INT},
    ch39 ${INT},
    ch40 ${INT},
    ch41 ${INT},
    ch42 ${INT},
    ch43 ${INT},
    ch44 ${INT}
);

CREATE TABLE IF NOT EXISTS Option_Table (
    guid ${GUID_KEY},
    EndTimeBasic ${INT},
    EndTimeValue ${INT},
    winingsAcountGuid ${GUID}
);

CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER NOT NULL PRIMARY KEY,
    applied_on ${DATE}
);
