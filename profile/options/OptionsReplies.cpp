/*
 * Applies commands that report the outcome of an options change to the settings singleton, and
 * tells the caller by its result whether the command was one of those handled here.
 */
#include "app/core/CCTIDBool.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/InputCommands.h"
#include "profile/options/C2Options.h"

bool HandleOptionsReply(CCoreThreadInterchangeData* command)
{
    if (command == nullptr)
        return false;
    C2Options* options = C2Options::GetInstance();
    // Null when the command carries no integer. The fallback cases then change nothing but still
    // return true, since the type alone decides who handles a command.
    const auto* value = dynamic_cast<const CCTIDInt*>(command);
    // The options window shows "common.options.msg.resolutionreverted" (and
    // the shadow and HDR texts) once the menu windows exist.
    switch (command->GetType())
    {
    case CoreCommandType::kOptionsApplied:
        options->MarkHardwareMeasured();
        return true;
    case CoreCommandType::kResolutionFallback:
        if (value != nullptr)
            options->SetResolutionLevel(value->nValue, false);
        return true;
    case CoreCommandType::kShadowDetailFallback:
        if (value != nullptr)
            options->SetShadowDetail(value->nValue);
        return true;
    case CoreCommandType::kHDRFallback:
        if (value != nullptr)
            options->SetHDR(value->nValue != 0);
        return true;
    default:
        return false;
    }
}
