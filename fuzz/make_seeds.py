#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

Usage: fuzz/make_seeds.py FACTORY_E2_ROM
(the factory image is the e2.rom the build writes beside the programs).
"""
import os
import struct
import sys

root = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(root, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


def frame(address, payload):
    check = 0xA5 ^ address ^ len(payload)
    for b in payload:
        check ^= b
    return bytes([0x82, address, len(payload)]) + bytes(payload) + bytes([check, 0x83])


def main():
    e2 = open(sys.argv[1], "rb").read()
    assert len(e2) == 4096

    # e2.rom
    put("e2_rom", "factory.rom", e2)
    put("e2_rom", "short.rom", e2[:600])
    put("e2_rom", "long.rom", e2 + b"\x00" * 16)
    put("e2_rom", "erased.rom", b"\xff" * 4096)

    # RTC.ram: clock registers in BCD, then the battery-backed records.
    rtc = bytearray(256)
    rtc[0:7] = bytes([0x00, 0x30, 0x10, 0x01, 0x14, 0x12, 0x26])
    for i in range(8, 256):
        rtc[i] = (i * 37) & 0xFF
    put("rtc_ram", "pattern.ram", rtc)
    put("rtc_ram", "zero.ram", bytes(256))
    put("rtc_ram", "erased.ram", b"\xff" * 256)
    put("rtc_ram", "short.ram", rtc[:40])

    # sm.ini
    put("sm_ini", "written.ini",
        "[settings]\r\nSlider1=10\r\nSlider2=250\r\n\r\n[settings2]\r\nSlider1=512\r\n\r\n"
        "[General]\r\nPORT=2\r\n\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\nCOM2=/dev/ttyUSB0\r\nUSB=auto\r\n\r\n"
        "[Windows]\r\nZoom=2\r\nForm1=10,20,640,480\r\n")
    put("sm_ini", "commented.ini",
        "; kept by hand\n[General]\nPORT = 3 ; trailing\nUnknown=1\n\n[ports]\ncom1=/dev/ttyACM0\n"
        "[Extra]\nkey=value\n=novalue\nnot a key line\n[General]\nPORT=7\n[settings]\nSlider3=-5")
    put("sm_ini", "odd.ini", "\xef\xbb\xbf[Windows]\r\nZoom=abc\r\nForm2=1,2\n\r\n[ settings2 ]\nslider1=99999999999\r")

    # logo.bin
    logo = bytearray()
    logo += bytes([0x88]) + bytes([0xAA, 0x55] * 4) + bytes([0x10, 0x00])
    logo += bytes([0x00]) * 50
    logo += bytes([0x28, 0x82, 0xFF, 0x81, 0x00])
    logo += bytes([0x00]) * 68
    put("logo_bin", "small.bin", logo)
    put("logo_bin", "lines.bin", (bytes([0xA8]) + bytes(range(40)) + b"\x00") * 120)
    put("logo_bin", "overlong.bin", bytes([0xFF]) * 300 + b"\x00")

    # .pcf: version 1, the settings length 573, fields 7..64 (from offset 10).
    pcf = struct.pack("<HH", 1, 573) + e2[10:573]
    assert len(pcf) == 567
    put("pcf", "factory.pcf", pcf)
    put("pcf", "short.pcf", pcf[:300])
    put("pcf", "badversion.pcf", struct.pack("<HH", 2, 573) + e2[10:573])

    # Link frames from the instrument (address 0xE0).
    att = bytes([0, 0x10, 0x00, 0x20, 0x00, 0, 0, 3, 0, 0, 1, 0x68, 0x01, 0, 0, 0x05, 0x00, 0])
    frames = [
        frame(0xE0, [1, 0] + list(range(17))),
        frame(0xE0, [1, 1] + [0x40] * 24),
        frame(0xE0, [1, 2] + [0x20] * 28),
        frame(0xE0, [55] + list(att)),
        frame(0xE0, [50, 0x2C, 0x01]),
        frame(0xE0, [9, 4, 11] + list(b"QT260100417") + [7] + list(b"260905X")),
        frame(0xE0, [9, 0] + list(range(16)) + [120]),
        frame(0xE0, [166]),
    ]
    for i, f in enumerate(frames):
        put("frame", "frame%d.bin" % i, f)
    put("frame", "stream.bin", b"".join(frames) * 3 + b"\x82\xe0\x05\x01\x00")
    packets = [f[3:-2] for f in frames]
    put("frame", "packets.bin", b"\xf0" + b"".join(bytes([len(p)]) + p for p in packets))
    put("frame", "badcheck.bin", frames[0][:-2] + b"\x00\x83" + frames[4])

    # The bootloader's replies to an update: announcement, "#", the identity
    # block (scrambled as the bootloader sends it), the chip, the erase and a
    # page acknowledged.
    def rotl(s):
        return ((s << 1) | (s >> 7)) & 0xFF

    plain = bytearray(b"\xff" * 256)
    plain[10:21] = b"QT260100417"
    swapped = bytearray(256)
    for k in range(0, 256, 2):
        swapped[k], swapped[k + 1] = plain[k + 1], plain[k]
    state = 0xA7
    block = bytearray()
    for q in swapped:
        x = ((q << 4) | (q >> 4)) & 0xFF
        block.append(x ^ state)
        state = rotl(state)
    boot = bytearray([0]) + b"OK\r#" + b"R\x00\x00" + block
    boot += bytes([ord("s"), 0x1E, 0x97, 0x02, 0x0D]) + b"e\r"
    page = b"W\x00\x00" + bytes(256) + b"\r"
    put("bootloader", "identity.bin", bytearray([0]) + b"OK\r#" + b"R\x00\x00" + block)
    put("bootloader", "update.bin", boot + page * 20)
    put("bootloader", "wrongchip.bin", bytearray([2]) + b"OK\r#" + b"R\x00\x00" + block + b"s\x1e\x95\x02\x0d")
    put("bootloader", "noise.bin", bytearray([1]) + b"OK\rOK\r#" + bytes(range(256)) * 2)

    # Program files with containers.
    def scramble(data):
        return bytes(b ^ ((((k & 0xFF) ^ 0x5C) + 0x3B) & 0xFF) for k, b in enumerate(data))

    marker = b"HTRSW"
    firmware = bytes((i * 13 + 5) & 0xFF for i in range(1024))
    settings = e2[:600]
    cont = marker + struct.pack("<II", len(firmware), len(settings)) + scramble(firmware) + scramble(settings)
    put("container", "one.bin", b"\x00\x7fELF" + b"\x00" * 64 + cont)
    put("container", "two.bin", b"\x00" + cont + b"junk" + cont)
    put("container", "boundary.bin", bytes([0x21]) + b"\x00" * 40 + cont)
    put("container", "toolong.bin", b"\x00" + marker + struct.pack("<II", 200000, 10) + b"\x00" * 40)
    put("container", "cut.bin", b"\x00" + marker + b"\x01\x00")

    # Settings images of an instrument for an upload: header 1, 576, the 573
    # bytes of the fields, 0xFF up to 592.
    image = struct.pack("<HH", 1, 576) + e2[:573]
    image += b"\xff" * (592 - len(image))
    put("upload", "factory.img", image)
    put("upload", "partial.img", image[:200])
    put("upload", "badlength.img", struct.pack("<HH", 1, 575) + image[4:])

    # Headless scripts.
    put("script", "tour.txt",
        "# a comment\nmenu Button1Click\nwait 3\npress menu\nwait 0.05\nrelease menu\nwait 0.5\n"
        "set TForm3.ScrollBar1 120\nclick TForm6.RadioButton3\nmouse down 10 20\nmouse up 10 20\n"
        "screenshot out.png\nmenu Loadpanellayout1Click my panel.pcf\nmenu Savepanellayout1Click cancel\n"
        "replay flights/a.igc 4\nwait 120\nclose\n")
    put("script", "keys.txt", "press 0\nrelease 7\npress contrast-up\nrelease select\nwait 0.001\n")
    put("script", "bad.txt", "menu NoSuchHandler\n")
    put("script", "date.txt", "2026-12-14 10:30:00")

    # Flight files: the test fixtures as recorders write them, and CSV.
    flights = os.path.join(root, "..", "tests", "data", "flights")
    for name in ("recorder-faults.igc", "gnss-only.igc"):
        put("flight_track", name, open(os.path.join(flights, name), "rb").read())
    put("flight_track", "columns.csv",
        "time;altitude_m;ias_kt;vs;heading;bank;pitch;rpm;tc1;tc5;fuel1;lat;lon\r\n"
        "10:00:00;100;50;0;350;0;2;5000;700;120;40;47.0;8.0\r\n"
        "10:00:01;101;52;60;355;-5;2;5100;705;121;39.9;47.0001;8.0002\r\n"
        "10:00:03;1e300;x;;;;;;;;;;\r\n")
    put("flight_track", "seconds.csv", "time,altitude,ias\n0,0,0\n1.5,20,30\n3,45,61\n")

    # FlightGear generic-protocol lines.
    put("flightgear_line", "cruise.txt", "12.50,2500.0,80.0,0,123.2,10.0,3.0,0.500,1.000,2400,1300,350,200,60.0,6.50,10.00,10.00\n")
    put("flightgear_line", "ground.txt", "0.00,-12.3,0.0,-0,270.0,-0.1,-2.5,0.000,0.000,0,70,70,70,0.0,0.00,20.00,19.99\r\n")
    put("flightgear_line", "short.txt", "1,2,3\n")


if __name__ == "__main__":
    main()
