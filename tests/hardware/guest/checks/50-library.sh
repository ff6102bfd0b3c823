# The library through its binary surface (velacom_probe, a plain C client) on the real kernel
# drivers: the host SMBus through i2c-dev, the parallel ports through ppdev. Each failure path
# must say which failure it is; claims must never wait for another holder.

rig_probe() { "$RIG_BIN/velacom_probe" "$@"; }
export VELA_DEVICES=hardware

# Runs the probe, expecting it to fail with a text containing $2 (after the name in $1).
rig_fails_saying() {
  rig_name=$1 rig_expected=$2
  shift 2
  rig_text=$(limit 10 "$RIG_BIN/velacom_probe" "$@" 2>&1)
  rig_rc=$?
  case $rig_rc:$rig_text in
    1:*"$rig_expected"*) pass "$rig_name" ;;
    *) fail "$rig_name" "exit $rig_rc: $rig_text" ;;
  esac
}

# --- host SMBus ------------------------------------------------------------------------------

export VELA_OS=98se
expect_eq "library: SMBusBaseAddress is the adapter's base" \
  "$(printf '%X' $((RIG_SMBUS_BASE)))" "$(limit 10 "$RIG_BIN/velacom_probe" smbus-base 2>&1)"

rig_library_round_trip() {
  for rig_v in 0x3c 0xc3; do
    limit 10 "$RIG_BIN/velacom_probe" smbus-write 0x51 0x20 "$rig_v" || return 1
    rig_lib=$(limit 10 "$RIG_BIN/velacom_probe" smbus-read 0x51 0x20) || return 1
    rig_tool=$(/usr/sbin/i2cget -y "$RIG_I2C_BUS" 0x51 0x20 b) || return 1
    if [ "0x$(echo "$rig_lib" | tr 'A-F' 'a-f')" != "$rig_v" ] || [ "$rig_tool" != "$rig_v" ]; then
      echo "wrote $rig_v, library read 0x$rig_lib, i2cget read $rig_tool"
      return 1
    fi
  done
}
check "library: PortWrite then PortRead on EEPROM 0x51, i2cget agrees" rig_library_round_trip

rig_fails_saying "library: absent device is an error saying nobody answered" \
  "device 0x2E on $RIG_I2C_DEV: no device answered" smbus-read 0x2E 0x3E
rig_fails_saying "library: bad base is an error naming the bases there are" \
  "no SMBus host controller at base 0x1234 (found at $(printf '0x%X' $((RIG_SMBUS_BASE))))" \
  smbus-read 0x50 0x00 0x1234

modprobe at24
echo "24c02 0x52" > "/sys/bus/i2c/devices/i2c-$RIG_I2C_BUS/new_device"
rig_fails_saying "library: address held by a kernel driver names the driver" \
  "device 0x52 on $RIG_I2C_DEV is in use by the kernel driver at24" smbus-read 0x52 0x00
echo 0x52 > "/sys/bus/i2c/devices/i2c-$RIG_I2C_BUS/delete_device"

modprobe -r i2c-dev
rig_fails_saying "library: missing i2c-dev says to load it" \
  "cannot open $RIG_I2C_DEV: no such device (load i2c-dev: sudo modprobe i2c-dev)" smbus-read 0x50 0x00
modprobe i2c-dev

note "ReadSMB through the library: $(limit 30 "$RIG_BIN/velacom_probe" smbus-bench 0x50 0x00 200 2>&1) us per call"

export VELA_OS=2000
expect_eq "library: NT identity never touches the host SMBus" \
  "00" "$(limit 10 "$RIG_BIN/velacom_probe" smbus-read 0x51 0x20 2>&1)"

# --- parallel ports --------------------------------------------------------------------------

for rig_os in 98se 2000; do
  expect_eq "library ($rig_os): ports in /proc order, the high one unsigned" \
    "count 2 port 0 base 378 port 1 base E800" \
    "$(export VELA_OS=$rig_os; limit 10 "$RIG_BIN/velacom_probe" ports 2>&1 | tr '\n' ' ' | sed 's/ $//')"
done

# Data and status through the register objects against /dev/port, on both ports.
rig_registers_agree() {
  rig_index=$1 rig_base=$2
  for rig_v in 0xa5 0x5a; do
    limit 10 "$RIG_BIN/velacom_probe" port-write "$rig_index" 0 "$rig_v" || return 1
    rig_got=$(rig_inb "$rig_base")
    [ "$rig_got" = "$rig_v" ] || { echo "library wrote $rig_v, /dev/port read $rig_got"; return 1; }
  done
  rig_outb "$rig_base" 0x3c
  rig_got=$(limit 10 "$RIG_BIN/velacom_probe" port-read "$rig_index" 0) || return 1
  [ "$rig_got" = 3C ] || { echo "/dev/port wrote 0x3c, library read $rig_got"; return 1; }
  rig_status=$(limit 10 "$RIG_BIN/velacom_probe" port-read "$rig_index" 1) || return 1
  rig_expected=$(rig_inb $((rig_base + 1)) | tr 'a-f' 'A-F')
  [ "0x$rig_status" = "${rig_expected#0X}" ] || [ "0X$rig_status" = "$rig_expected" ] ||
    { echo "status: library $rig_status, /dev/port $rig_expected"; return 1; }
}
for rig_os in 98se 2000; do
  export VELA_OS=$rig_os
  check "library ($rig_os): data and status of the port at 378h agree with /dev/port" rig_registers_agree 0 0x378
  check "library ($rig_os): data and status of the port at E800h agree with /dev/port" rig_registers_agree 1 0xe800
done

# Under NT identities the device is closed between transfers, and a new claim starts from the
# driver's default control lines (0x0C): within a process, the lines must come back as they
# were left.
rig_control_kept() {
  for rig_v in 05 0A; do
    rig_got=$(limit 10 "$RIG_BIN/velacom_probe" port-write-read 0 2 "0x$rig_v") || return 1
    [ "$rig_got" = "$rig_v" ] || { echo "control: wrote $rig_v, read $rig_got at the next claim"; return 1; }
    rig_hw=$(( $(rig_inb 0x37a) & 0x0f ))
    [ "$rig_hw" = $((0x$rig_v)) ] || { echo "control: wrote $rig_v, /dev/port has $rig_hw"; return 1; }
  done
}
export VELA_OS=2000
check "library (2000): control lines survive the release between transfers" rig_control_kept

# Another program holds the port: our claim is refused at once, and the holder is never held up.
rm -f /tmp/holder.ready
"$RIG_BIN/ppdev_holder" /dev/parport0 4 /tmp/holder.ready > /tmp/holder.out 2>&1 &
rig_holder=$!
rig_waited=0
while [ ! -e /tmp/holder.ready ] && [ $rig_waited -lt 50 ]; do sleep 0.1; rig_waited=$((rig_waited + 1)); done

# The member call itself is timed (a process start under TCG takes a good part of a second);
# the whole process gets a time limit too.
rig_claim_refused_quickly() {
  rig_out=$(export VELA_OS=$1; limit 5 "$RIG_BIN/velacom_probe" port-read-timed 0 0 2>&1)
  rig_rc=$?
  rig_took=$(echo "$rig_out" | sed -n 's/^took \([0-9]*\)\..*/\1/p' | head -n 1)
  rig_out=$(echo "$rig_out" | sed '/^took /d' | tr '\n' ' ' | sed 's/ $//')
  note "claim of a held port under $1: answered in ${rig_took:-?} ms: $rig_out" > /dev/console
  [ -n "$rig_took" ] && [ "$rig_took" -le 500 ] || { echo "took ${rig_took:-too long}: $rig_out"; return 1; }
  case $1:$rig_rc:$rig_out in
    2000:0:00) ;;  # refused: the access is skipped and reads 0, as a refused claim does
    98se:1:*"/dev/parport0 is busy: held by ppdev_holder (pid $rig_holder)"*) ;;
    *) echo "exit $rig_rc: $rig_out"; return 1 ;;
  esac
}
check "library (2000): claim of a port another program holds refused within 0.5 s" rig_claim_refused_quickly 2000
check "library (98se): access to a port another program holds fails within 0.5 s naming it" rig_claim_refused_quickly 98se

rig_holder_unhurt() {
  rig_waited=0
  while [ -d /proc/$rig_holder ] && [ "$(cut -d' ' -f3 /proc/$rig_holder/stat)" != Z ]; do
    [ $rig_waited -lt 100 ] || { echo "holder still running after 10 s more"; return 1; }
    sleep 0.1
    rig_waited=$((rig_waited + 1))
  done
  wait $rig_holder
  rig_slowest=$(sed -n 's/^slowest_ms //p' /tmp/holder.out)
  [ -n "$rig_slowest" ] || { cat /tmp/holder.out; return 1; }
  note "holder's slowest ppdev call while we were refused: $rig_slowest ms" > /dev/console
  [ "${rig_slowest%.*}" -lt 100 ] || { echo "holder held up for $rig_slowest ms"; return 1; }
}
check "the holder is never held up by our claims" rig_holder_unhurt

# The printer driver registers on every port; our exclusive claim names it.
modprobe lp
export VELA_OS=98se
rig_fails_saying "library: a port the lp driver holds names the driver and how to unload it" \
  "held by the printer driver lp (unload it: sudo modprobe -r lp)" port-read 0 0
modprobe -r lp

# An ordinary user outside the devices' groups is told which group to join.
echo "root:x:0:0::/root:/bin/sh" > /etc/passwd
echo "rig:x:1000:1000::/tmp:/bin/sh" >> /etc/passwd
printf 'root:x:0:\nlp:x:7:\ni2c:x:998:\nrig:x:1000:\n' > /etc/group
chgrp lp /dev/parport0 && chmod 660 /dev/parport0
chgrp i2c "$RIG_I2C_DEV" && chmod 660 "$RIG_I2C_DEV"
rig_as_user_fails_saying() {
  rig_name=$1 rig_expected=$2
  shift 2
  rig_text=$(limit 10 su -p rig -s /bin/sh -c "$RIG_BIN/velacom_probe $*" 2>&1)
  case $?:$rig_text in
    1:*"$rig_expected"*) pass "$rig_name" ;;
    *) fail "$rig_name" "$rig_text" ;;
  esac
}
for rig_os in 98se 2000; do
  export VELA_OS=$rig_os  # 2000: the claim itself fails, and is an error, not a quiet refusal
  rig_as_user_fails_saying "library ($rig_os): no permission on /dev/parport0 names group lp" \
    "no permission to open /dev/parport0: it belongs to group lp: join it (sudo usermod -aG lp \$USER)" port-read 0 0
done
export VELA_OS=98se
rig_as_user_fails_saying "library: no permission on the i2c device names group i2c" \
  "no permission to open $RIG_I2C_DEV: it belongs to group i2c: join it" smbus-read 0x50 0x00

note "InByte through the library's StatusPort: $(limit 30 "$RIG_BIN/velacom_probe" port-bench 0 2000 2>&1) us per call"
