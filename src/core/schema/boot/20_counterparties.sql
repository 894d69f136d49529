-- Customers and suppliers, their links, and the shop's own address.

CREATE TABLE IF NOT EXISTS Customer00 (
    guid ${GUID_KEY},
    Customer ${INT},
    num ${TEXT},
    nnum ${INT},
    cname ${TEXT},
    address ${TEXT},
    mob ${TEXT},
    phone ${TEXT},
    email ${TEXT},
    notes ${TEXT},
    AmountTadoer ${FLOAT}
);

CREATE TABLE IF NOT EXISTS Connect_Table (
    guid ${GUID_KEY},
    SupGuid ${GUID},
    CoustGuid ${GUID},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS address00 (
    guid ${GUID_KEY},
    Address ${TEXT},
    Address2 ${TEXT},
    botm ${TEXT},
    botm1 ${TEXT}
);
