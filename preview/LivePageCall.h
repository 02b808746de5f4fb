#pragma once

#include <QJsonArray>
#include <QString>

// The script that calls `function` of the side preview's page scripts (LivePage.js) with
// `arguments`, for a page to run. The arguments travel as JSON, numbers at full precision.
QString livePageCall(const char* function, const QJsonArray& arguments);
