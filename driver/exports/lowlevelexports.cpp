// The low-level command export: an outside tool driving the link directly.
#include "common/abi/qvxdbg.h"
#include "common/abi/shortstring.h"
#include "driver/exports/exportcall.h"
#include "driver/lowlevel/llprocessor.h"
#include "platform/export.h"

using namespace qvx;

// Passes one raw command with its parameters to the low-level processor and hands the reply back
// as a short string.
extern "C" QVX_EXPORT std::uint8_t DBG_SEND_LL_COMMAND(std::uint8_t Command,
                                                      const std::uint8_t *Params,
                                                      std::uint8_t *Reply, std::int32_t ReplyLen,
                                                      std::uint8_t *ErrBuf, std::int32_t ErrLen)
{
    const ErrorText error(ErrBuf, ErrLen);
    return framedExport("DBG_SEND_LL_COMMAND", error, [&] {
        std::string reply;
        const bool done = LLProcessor().Execute(Command, shortStringIn(Params), reply, error);
        // The reply is copied only after success and within ReplyLen. With Reply null the command
        // still runs and its answer is dropped, so a caller can send without wanting data back.
        if (done && Reply)
            WriteShortString(Reply, reply, ReplyLen);
        return done;
    });
}
