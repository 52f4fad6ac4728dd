#pragma once
// The states of one push connection (SioClient).

namespace Velmor {
namespace SIO {

enum SioClientState : int {
    SIO_NEW = 0,         // constructed, not yet connecting
    SIO_CONNECTING = 1,  // connect() has started the socket.io client
    SIO_OPEN = 2,        // opened once; stays open through drops the socket.io client mends
    SIO_FAILED = 3,      // the socket.io client gave up before the connection ever opened
    SIO_CLOSED = 4,      // closed
};

// Whether the state machine allows from -> to: to 1 from 0, 3 or 4; to 2 from 1; to 3 from 1;
// to 4 from 2.
bool isLegalSioTransition(int from, int to);

}  // namespace SIO
}  // namespace Velmor
