/*
 * Defines the server's logging category, with messages below info off by default.
 */
#include "server_log.h"

Q_LOGGING_CATEGORY(lcServer, "tolvar.server", QtInfoMsg)
