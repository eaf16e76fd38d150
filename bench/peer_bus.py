"""A session-bus client for the benchmarks: one connection, calls without bus
activation, replies timed to the millisecond without starting a process per
call (dbus-send and busctl cost several milliseconds each on a busy machine).
Speaks the wire protocol directly (little endian, EXTERNAL authentication);
bodies it reads are kept raw, except a reply's first string."""

import os
import socket
import struct
import time

METHOD_CALL, METHOD_RETURN, ERROR = 1, 2, 3
NO_AUTO_START = 0x2


def _pad(buffer, alignment):
    buffer.extend(b"\0" * (-len(buffer) % alignment))


def _string(buffer, text, length_format="<I"):
    data = text.encode()
    _pad(buffer, 4 if length_format == "<I" else 1)
    buffer.extend(struct.pack(length_format, len(data)) + data + b"\0")


def _field(buffer, code, signature, value):
    _pad(buffer, 8)
    buffer.extend(bytes([code]))
    _string(buffer, signature, "<B")
    _string(buffer, value, "<B" if signature == "g" else "<I")


def _address():
    address = os.environ["DBUS_SESSION_BUS_ADDRESS"].split(";")[0]
    kind, _, rest = address.partition(":")
    values = dict(part.split("=", 1) for part in rest.split(","))
    if "path" in values:
        return values["path"]
    return "\0" + values["abstract"]


class Bus:
    def __init__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(_address())
        self.socket.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        if not self._line().startswith(b"OK"):
            raise RuntimeError("the bus refused the authentication")
        self.socket.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.pending = b""
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")

    def _line(self):
        data = b""
        while not data.endswith(b"\r\n"):
            data += self.socket.recv(1)
        return data

    def _read(self, count):
        while len(self.pending) < count:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise RuntimeError("the bus closed the connection")
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def _message(self):
        fixed = self._read(16)
        if fixed[0:1] != b"l":
            raise RuntimeError("big-endian messages are not read here")
        kind, body_length, serial, fields_length = fixed[1], *struct.unpack("<III", fixed[4:16])
        fields = self._read(fields_length + (-(16 + fields_length) % 8))
        body = self._read(body_length)
        reply_serial, offset = None, 0
        while offset < fields_length:
            offset += -offset % 8
            code, signature_length = fields[offset], fields[offset + 1]
            signature = fields[offset + 2:offset + 2 + signature_length].decode()
            offset += 3 + signature_length
            if signature in ("s", "o"):
                offset += -(offset + 16) % 4
                length = struct.unpack("<I", fields[offset:offset + 4])[0]
                offset += 5 + length
            elif signature == "g":
                offset += 2 + fields[offset]
            elif signature == "u":
                offset += -(offset + 16) % 4
                if code == 5:
                    reply_serial = struct.unpack("<I", fields[offset:offset + 4])[0]
                offset += 4
            else:
                raise RuntimeError("an unexpected header field type " + signature)
        return kind, reply_serial, body

    def call(self, destination, path, interface, method, timeout=30.0):
        """Calls and waits for the reply: (succeeded, first string of the body or the error text)."""
        self.serial += 1
        fields = bytearray()
        _field(fields, 1, "o", path)
        _field(fields, 2, "s", interface)
        _field(fields, 3, "s", method)
        _field(fields, 6, "s", destination)
        header = bytearray(b"l" + bytes([METHOD_CALL, NO_AUTO_START, 1]) + struct.pack("<III", 0, self.serial, len(fields)))
        header.extend(fields)
        _pad(header, 8)
        self.socket.settimeout(timeout)
        self.socket.sendall(bytes(header))
        while True:
            kind, reply_serial, body = self._message()
            if reply_serial == self.serial and kind in (METHOD_RETURN, ERROR):
                text = ""
                if len(body) >= 4:
                    length = struct.unpack("<I", body[:4])[0]
                    text = body[4:4 + length].decode(errors="replace")
                return kind == METHOD_RETURN, text

    def wait_for_answer(self, destination, path, deadline):
        """Calls Introspect on `path` until the owner of `destination` answers it; False at the deadline."""
        while time.monotonic() < deadline:
            succeeded, _ = self.call(destination, path, "org.freedesktop.DBus.Introspectable", "Introspect",
                                     max(0.1, deadline - time.monotonic()))
            if succeeded:
                return True
            time.sleep(0.0005)
        return False
