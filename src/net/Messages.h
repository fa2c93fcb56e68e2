#pragma once

// Shared with the server: the protocol library holds it.
#include "protocol/Messages.h"
