# A chamber in miniature on an adapter that is not the chipset's: the kernel's i2c-stub with two
# chips, at 0x2E and 0x2F, each made a TMX7410 with readings of its own by i2cset. tmx7410 finds
# both, watches them together with `watch --all` and lists them with `sensors`, and each chip's
# rows hold what i2cget reads from that chip, never the other's. Runs after 60-adapters.sh, which
# unloads its one-chip stub.

export VELA_DEVICES=hardware VELA_OS=98se
export VELA_COM_REGISTRY=/tmp/com-registry
rig_tmx() { limit 60 "$RIG_BIN/tmx7410" "$@"; }

check "module i2c-stub loads with chips at 0x2E and 0x2F" modprobe i2c-stub chip_addr=0x2e,0x2f
RIG_STUB_BUS=
for rig_adapter in /sys/class/i2c-adapter/i2c-*; do
  [ "$(cat "$rig_adapter/name")" = "SMBus stub driver" ] && RIG_STUB_BUS=${rig_adapter##*/i2c-}
done
note "the two-chip i2c-stub is i2c-$RIG_STUB_BUS"

# Company ID 0x41 and revision 0x20 as a TMX7410's; internal 25 or 35 degrees, external 45 or
# 55, fan drive 0x11 or 0x22, no interrupt flag: 0x2E the first of each, 0x2F the second.
rig_two_chips() {
  for rig_k in 0 1; do
    rig_chip=$((0x2e + rig_k))
    for rig_pair in 0x3e:0x41 0x3f:0x20 0x27:$((25 + 10 * rig_k)) 0x26:$((45 + 10 * rig_k)) \
      0x19:$((0x11 * (rig_k + 1))) 0x41:0x00; do
      /usr/sbin/i2cset -y "$RIG_STUB_BUS" "$rig_chip" "${rig_pair%%:*}" "${rig_pair#*:}" b || return 1
    done
  done
}
check "i2cset makes both of the stub's chips TMX7410s with readings of their own" rig_two_chips

# The row of a reading of the chip at $1 without its time, from what i2cget reads there:
# "tmx7410-i2c-N-2e,25,45,17,0x00,ok".
rig_row_of() {
  rig_i=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" "$1" 0x27 b) && rig_e=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" "$1" 0x26 b) &&
    rig_f=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" "$1" 0x19 b) && rig_s=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" "$1" 0x41 b) ||
    return 1
  printf 'tmx7410-i2c-%s-%s,%d,%d,%d,0x%02X,ok\n' "$RIG_STUB_BUS" "${1#0x}" $((rig_i)) $((rig_e)) $((rig_f)) $((rig_s))
}

rig_watch_all() {
  rig_out=$(rig_tmx watch --all --count 3 --interval 0 2>/tmp/watch-all.err) || { tail -n 3 /tmp/watch-all.err; return 1; }
  rig_header=$(printf '%s\n' "$rig_out" | head -n 1)
  [ "$rig_header" = "time,chip,internal_c,external_c,fan_drive,interrupt_status,status" ] ||
    { echo "header: $rig_header"; return 1; }
  rig_lines=$(printf '%s\n' "$rig_out" | wc -l)
  [ "$rig_lines" -eq 7 ] || { echo "$rig_lines lines: $(printf '%s' "$rig_out" | tr '\n' ';')"; return 1; }
  for rig_chip in 0x2e 0x2f; do
    rig_row=$(rig_row_of "$rig_chip") || return 1
    rig_n=$(printf '%s\n' "$rig_out" | cut -d, -f2- | grep -cx "$rig_row")
    [ "$rig_n" -eq 3 ] || { echo "$rig_n rows '$rig_row' in: $(printf '%s' "$rig_out" | tr '\n' ';')"; return 1; }
  done
}
check "tmx7410 watch --all: three rows of each of the stub's chips, as i2cget reads them" rig_watch_all

rig_sensors_both() {
  rig_out=$(rig_tmx sensors 2>&1) || { echo "$rig_out" | tail -n 1; return 1; }
  rig_names=$(printf '%s\n' "$rig_out" | grep '^tmx7410-' | tr '\n' ' ')
  [ "$rig_names" = "tmx7410-i2c-$RIG_STUB_BUS-2e tmx7410-i2c-$RIG_STUB_BUS-2f " ] || { echo "chips: $rig_names"; return 1; }
}
check "tmx7410 sensors lists both of the stub's chips by name" rig_sensors_both

rig_set_by_name() {
  rig_out=$(rig_tmx set --chip "tmx7410-i2c-$RIG_STUB_BUS-2f" 0x39 0x4b) || { echo "$rig_out"; return 1; }
  rig_there=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" 0x2f 0x39 b) && rig_beside=$(/usr/sbin/i2cget -y "$RIG_STUB_BUS" 0x2e 0x39 b) ||
    return 1
  [ "$rig_out" = 0x4B ] && [ "$rig_there" = 0x4b ] && [ "$rig_beside" != 0x4b ] ||
    { echo "set printed $rig_out; i2cget reads $rig_there at 0x2F, $rig_beside at 0x2E"; return 1; }
}
check "tmx7410 set --chip writes the chip named, not its neighbour" rig_set_by_name
modprobe -r i2c-stub
