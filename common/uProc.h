#pragma once
// Shared records and routines of the whole program.
#include "DeleteFolderTree.h"

#include <QString>

// The selected question bank and the learner details, as read from section DriverInfo.
struct TDriverInfoRecord {
    QString Name;
    QString ID;
    int SubSubID = 1; // 1 = 科目一; any other value counts as 科目四
    int SubAreaID = 1;
    QString SubAreaName;
    int SubCarTypeID = 1; // 1 小车类, 2 货车类, 3 客车类
    QString SubCarTypeName;
    QString SubCarTypeDesc;
};

// Addresses of the two web panes and the product web site's host.
struct TURLInfoRecord {
    QString HeadURL;
    QString MainPageURL;
    QString SiteHost;
};

extern TDriverInfoRecord TDriverInfo;
extern TURLInfoRecord TURLInfo;
