// Baseline relay for the load generator: the same wire subset as gloamtide-server (welcome, auth -> me,
// create/join -> room, 720-byte voice frames relayed to the rest of the room with the 8-byte sender id),
// built the plain way on the `ws` package.
'use strict';
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2] || 0);
const wss = new WebSocketServer({ host: '127.0.0.1', port, maxPayload: 2 * 1024 * 1024 });
const rooms = new Map();
let nextId = 0;
let nextRoom = 0;

wss.on('connection', (ws) => {
  const id = ('n' + (nextId++).toString(36).padStart(7, '0')).slice(-8);
  const prefix = Buffer.from(id, 'ascii');
  let room = null;
  ws.send(JSON.stringify({ t: 'welcome', id, token: id, resumed: false }));
  ws.on('message', (data, isBinary) => {
    if (isBinary) {
      if (data.length !== 720 || room === null) return;
      const frame = Buffer.concat([prefix, data]);
      for (const peer of room) if (peer !== ws && peer.readyState === 1) peer.send(frame);
      return;
    }
    let m;
    try { m = JSON.parse(data); } catch { return; }
    if (m.t === 'auth') {
      ws.send(JSON.stringify({ t: 'me', tag: 1000, progress: { level: 1 } }));
    } else if (m.t === 'create') {
      const code = (nextRoom++).toString(36).toUpperCase().padStart(4, 'A');
      room = new Set([ws]);
      rooms.set(code, room);
      ws.send(JSON.stringify({ t: 'room', code }));
    } else if (m.t === 'join') {
      const found = rooms.get(String(m.code).toUpperCase());
      if (!found) return ws.send(JSON.stringify({ t: 'error', code: 'room_not_found' }));
      room = found;
      room.add(ws);
      ws.send(JSON.stringify({ t: 'room', code: m.code }));
    }
  });
  ws.on('close', () => { if (room) room.delete(ws); });
});
wss.on('listening', () => console.log('listening on 127.0.0.1:' + wss.address().port));
