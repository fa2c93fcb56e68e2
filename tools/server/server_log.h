#pragma once

#include <QLoggingCategory>

// All server logging goes through this category, so tests can silence it.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
