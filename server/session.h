#pragma once
// One client connection, served on the thread of the io_context its socket belongs to.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "server/service.h"

namespace board {

// Serves the connection until it ends; it keeps itself alive meanwhile. `tls` null: plain HTTP.
void serveConnection(boost::asio::ip::tcp::socket socket, Service& service, boost::asio::ssl::context* tls);

}  // namespace board
