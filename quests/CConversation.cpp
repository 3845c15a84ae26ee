#include "quests/CConversation.h"
