#pragma once
// The states of one push connection (SioClient).

namespace Velmor {
namespace SIO {

// The state follows the link: an open connection whose link drops is reconnecting until the
// socket.io client has it open again (or gives up: closed), so that nobody takes what it
// delivered before the drop for live data.
enum SioClientState : int {
    SIO_NEW = 0,           // constructed, not yet connecting
    SIO_CONNECTING = 1,    // connect() has started the socket.io client; not open yet
    SIO_OPEN = 2,          // the link is open
    SIO_FAILED = 3,        // the socket.io client gave up before the connection ever opened
    SIO_CLOSED = 4,        // closed
    SIO_RECONNECTING = 5,  // the link dropped after it had been open; retrying
};

// Whether the state machine allows from -> to: to 1 from 0, 3 or 4; to 2 from 1 or 5; to 3
// from 1; to 4 from any other state (a close ends a link that never opened without reporting
// it open); to 5 from 2.
bool isLegalSioTransition(int from, int to);

}  // namespace SIO
}  // namespace Velmor
