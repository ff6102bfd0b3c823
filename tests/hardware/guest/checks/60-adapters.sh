# An I2C adapter that is not the chipset's: the kernel's i2c-stub, made to answer at 0x2E as a
# TMX7410 does (Company ID 0x41 at 3Eh, revision 0x20 at 3Fh). The library reaches it through its
# I2CBus class (velacom_probe, a plain C client) and tmx7410 through --bus; i2cget reads what they
# wrote. Runs after the library's own checks, so those saw the machine without the stub.

export VELA_DEVICES=hardware VELA_OS=98se
export VELA_COM_REGISTRY=/tmp/com-registry
rig_tmx() { limit 30 "$RIG_BIN/tmx7410" "$@"; }

check "module i2c-stub loads with a chip at 0x2E" modprobe i2c-stub chip_addr=0x2e
RIG_STUB_BUS=
for rig_adapter in /sys/class/i2c-adapter/i2c-*; do
  [ "$(cat "$rig_adapter/name")" = "SMBus stub driver" ] && RIG_STUB_BUS=${rig_adapter##*/i2c-}
done
expect_eq "the stub is an adapter of its own" yes "$([ -n "$RIG_STUB_BUS" ] && echo yes || echo no)"
note "i2c-stub is i2c-$RIG_STUB_BUS"
rig_stub_as_tmx7410() {
  /usr/sbin/i2cset -y "$RIG_STUB_BUS" 0x2e 0x3e 0x41 b && /usr/sbin/i2cset -y "$RIG_STUB_BUS" 0x2e 0x3f 0x20 b
}
check "i2cset gives the stub a TMX7410's identification" rig_stub_as_tmx7410

# --- the library's binary surface ------------------------------------------------------------

rig_bus_lines=$(limit 10 "$RIG_BIN/velacom_probe" buses 2>&1 | tr '\n' ';')
expect_eq "library: I2CBus lists the chipset adapter and the stub with their kinds" \
  "$RIG_I2C_BUS 0 $(cat /sys/class/i2c-adapter/i2c-$RIG_I2C_BUS/name);$RIG_STUB_BUS 2 SMBus stub driver;" \
  "$rig_bus_lines"
expect_eq "library: the stub answers a read of 3Eh as a TMX7410" \
  "41" "$(limit 10 "$RIG_BIN/velacom_probe" bus-read "$RIG_STUB_BUS" 0x2e 0x3e 2>&1)"

rig_bus_round_trip() {
  for rig_v in 0x5a 0xa5; do
    limit 10 "$RIG_BIN/velacom_probe" bus-write "$RIG_STUB_BUS" 0x2e 0x39 "$rig_v" || return 1
    rig_tool=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" 0x2e 0x39 b) || return 1
    [ "$rig_tool" = "$rig_v" ] || { echo "library wrote $rig_v, i2cget read $rig_tool"; return 1; }
  done
}
check "library: PortWrite on the stub, i2cget agrees" rig_bus_round_trip

rig_fails_saying "library: nobody at 0x2F on the stub is an error naming the adapter" \
  "cannot read register 0x3E of device 0x2F on /dev/i2c-$RIG_STUB_BUS, \"SMBus stub driver\": no device answered" \
  bus-read "$RIG_STUB_BUS" 0x2f 0x3e
rig_fails_saying "library: an adapter the machine lacks is named with the ones it has" \
  "no I2C adapter i2c-99 on this machine (it has i2c-$RIG_I2C_BUS" bus-read 99 0x2e 0x3e

# --- tmx7410 ---------------------------------------------------------------------------------

check "regsvr registers the library" limit 10 "$RIG_BIN/regsvr" "$RIG_BIN/libVelaComPort01.so"

rig_buses_lists_the_stub() {
  rig_out=$(rig_tmx buses) || { echo "$rig_out"; return 1; }
  printf '%s\n' "$rig_out" | grep -qx "i2c-$RIG_STUB_BUS	other   	SMBus stub driver	smbus" ||
    { echo "no stub line in: $(echo "$rig_out" | tr '\n\t' '; ')"; return 1; }
  printf '%s\n' "$rig_out" | grep -q "^i2c-$RIG_I2C_BUS	chipset 	SMBus " ||
    { echo "no chipset line in: $(echo "$rig_out" | tr '\n\t' '; ')"; return 1; }
}
check "tmx7410 buses lists the chipset adapter and the stub with their kinds" rig_buses_lists_the_stub

rig_detect_finds_the_stub() {
  rig_out=$(rig_tmx detect 2>/tmp/detect.err) || { cat /tmp/detect.err; return 1; }
  printf '%s\n' "$rig_out" | grep -qx "i2c $RIG_STUB_BUS - 0x2E 0x20" || { echo "found: $rig_out"; return 1; }
  grep -q "i2c-$RIG_STUB_BUS, SMBus stub driver" /tmp/detect.err || { cat /tmp/detect.err; return 1; }
}
check "tmx7410 detect probes every adapter and finds the stub" rig_detect_finds_the_stub

for rig_bus in "$RIG_STUB_BUS" "/dev/i2c-$RIG_STUB_BUS" "SMBus stub driver"; do
  expect_eq "tmx7410 get --bus '$rig_bus' company-id" "0x41" "$(rig_tmx get --bus "$rig_bus" company-id 2>&1)"
done

rig_set_then_i2cget() {
  rig_out=$(rig_tmx set --bus "$RIG_STUB_BUS" 0x39 0x4b) || { echo "$rig_out"; return 1; }
  rig_tool=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" 0x2e 0x39 b) || return 1
  [ "$rig_out" = 0x4B ] && [ "$rig_tool" = 0x4b ] || { echo "set printed $rig_out, i2cget read $rig_tool"; return 1; }
}
check "tmx7410 set --bus writes what i2cget then reads" rig_set_then_i2cget

rig_dump_reads_the_stub() {
  rig_out=$(rig_tmx dump --json --bus "$RIG_STUB_BUS") || { echo "$rig_out"; return 1; }
  echo "$rig_out" | tr -d ' \n' | grep -q '"address":62,[^}]*"value":65[,}]' ||
    { echo "no Company ID 0x41 in: $(echo "$rig_out" | head -c 300)"; return 1; }
}
check "tmx7410 dump --bus reads the stub's registers" rig_dump_reads_the_stub

rig_missing_bus() {
  rig_out=$(rig_tmx get --bus 99 company-id 2>&1)
  rig_rc=$?
  case $rig_rc:$rig_out in
    1:*"no I2C adapter i2c-99 (this machine has i2c-$RIG_I2C_BUS"*"SMBus stub driver"*) ;;
    *) echo "exit $rig_rc: $rig_out"; return 1 ;;
  esac
}
check "tmx7410 --bus 99 names the adapters there are" rig_missing_bus

# The chipset adapter through the same class, beside 50-library.sh's figure for the host adapter,
# shows what choosing an adapter by number costs.
note "ReadSMB on i2c-stub through the library's I2CBus: $(limit 30 "$RIG_BIN/velacom_probe" bus-bench "$RIG_STUB_BUS" 0x2e 0x3e 200 2>&1) us per call"
note "ReadSMB on the chipset adapter through the library's I2CBus: $(limit 30 "$RIG_BIN/velacom_probe" bus-bench "$RIG_I2C_BUS" 0x50 0x00 200 2>&1) us per call"
modprobe -r i2c-stub
