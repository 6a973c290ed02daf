#pragma once

#include "net/net.h"
#include "net/websocket_transport.h"

#include <QTemporaryDir>

#include <memory>

// The real WebSocket transport to a server on this machine, with a key store that forgets.
inline NetEnvironment real_environment(const QTemporaryDir& dir, std::shared_ptr<MonoClock> clock, int port) {
    NetEnvironment env;
    env.make_socket = [] { return std::make_unique<WebSocketTransport>(); };
    env.clock = std::move(clock);
    env.key_store = std::make_shared<MemoryKeyStore>();
    env.data_dir = dir.path();
    env.args = {QStringLiteral("--server=ws://127.0.0.1:%1/ws").arg(port)};
    return env;
}
