/* A client of the library's binary surface written in plain C, as a client of another
 * language would bind it: the server file is loaded, its DllGetClassObject gives a class
 * factory, and every member is called through its interface's function table by position
 * (IUnknown's three, IDispatch's four, then the interface's own). The hardware rig runs it
 * in a guest on real kernel drivers.
 *
 *   velacom_probe ports                      count, then each port's base address
 *   velacom_probe port-read INDEX REG        REG: 0 data, 1 status, 2 control
 *   velacom_probe port-write INDEX REG VALUE
 *   velacom_probe port-write-read INDEX REG VALUE   a let, then a get by a later claim
 *   velacom_probe port-read-timed INDEX REG  first "took N ms" (the Value get alone), then as port-read
 *   velacom_probe smbus-base
 *   velacom_probe smbus-read DEVICE7 REG [BASE]
 *   velacom_probe smbus-write DEVICE7 REG VALUE [BASE]
 *   velacom_probe smbus-bench DEVICE7 REG COUNT [BASE]   microseconds per read
 *   velacom_probe port-bench INDEX COUNT                  microseconds per status read
 *   velacom_probe buses                      the I2CBus class's listing: "NUMBER KIND NAME" a line
 *   velacom_probe bus-read BUS DEVICE7 REG
 *   velacom_probe bus-write BUS DEVICE7 REG VALUE
 *   velacom_probe bus-bench BUS DEVICE7 REG COUNT        microseconds per read
 *
 * Prints results in hexadecimal; a failing member prints "error 0xHRESULT: reason" on stderr
 * (the reason from the service the library loaded) and exits 1. Usage errors exit 2. */

#include <dlfcn.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int32_t HRESULT;
typedef struct {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
} GUID;
typedef void* Object; /* an interface pointer: its first word points at the function table */
typedef HRESULT (*GetClassObject)(const GUID*, const GUID*, void**);

static const GUID kClsidVelaComPort = {0x3A5C10E2, 0x7D21, 0x4E8A, {0x9B, 0x36, 0x5F, 0x0C, 0x2A, 0x81, 0xD9, 0x47}};
static const GUID kIidClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidVelaComPort = {0x3A5C10E1, 0x7D21, 0x4E8A, {0x9B, 0x36, 0x5F, 0x0C, 0x2A, 0x81, 0xD9, 0x47}};
static const GUID kClsidI2CBus = {0x8AEB4BC4, 0x6E12, 0x4927, {0xA4, 0xCA, 0xEC, 0xFD, 0xA5, 0x0E, 0x1F, 0x0D}};
static const GUID kIidI2CBus = {0x5AAF7BCC, 0x0BA7, 0x41E0, {0x85, 0x48, 0x09, 0xD7, 0x97, 0x97, 0x73, 0x78}};

/* Positions in the function tables. */
enum { kRelease = 2, kCreateInstance = 3 };
enum { kRootGetPrinterPort = 7, kRootGetSMBus = 11 };
enum {
    kPortGetPortAddress = 14,
    kPortGetDataPort = 17,
    kPortGetStatusPort = 19,
    kPortGetControlPort = 21,
    kPortGetPrinterPortsDetected = 23,
    kPortPutPortAddressIndex = 24
};
enum { kSmbusPortWrite = 7, kSmbusPortRead = 8, kSmbusPutBase = 9, kSmbusGetBase = 10 };
enum {
    kBusGetAdapterCount = 7,
    kBusAdapterNumber = 8,
    kBusAdapterName = 9,
    kBusAdapterKind = 10,
    kBusPutBusNumber = 12,
    kBusPortRead = 14,
    kBusPortWrite = 15
};

static void** table(Object object) { return *(void***)object; }
#define CALL(object, slot, type, ...) ((type)table(object)[slot])(object, __VA_ARGS__)

static char folder[PATH_MAX];
static const char* service_of_last_call = "libparport2k.so";

static const char* service_reason(void) {
    char path[PATH_MAX + 32];
    snprintf(path, sizeof path, "%s/%s", folder, service_of_last_call);
    void* service = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!service) return "(service not loaded)";
    const char* (*last_error)(void) =
        (const char* (*)(void))dlsym(service, strcmp(service_of_last_call, "libsmbus.so") ? "Parport2kLastError"
                                                                                           : "SmbusLastError");
    return last_error ? last_error() : "(no last-error entry)";
}

static void check(HRESULT hr, const char* what) {
    if (hr >= 0) return;
    fprintf(stderr, "error 0x%08X in %s: %s\n", (unsigned)hr, what, service_reason());
    exit(1);
}

static Object created(const GUID* clsid, const GUID* iid) {
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0) exit(2);
    folder[n] = 0;
    *strrchr(folder, '/') = 0;
    char path[PATH_MAX + 32];
    snprintf(path, sizeof path, "%s/libVelaComPort01.so", folder);
    void* server = dlopen(path, RTLD_NOW);
    if (!server) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        exit(1);
    }
    GetClassObject entry = (GetClassObject)dlsym(server, "DllGetClassObject");
    Object factory = NULL, root = NULL;
    check(entry(clsid, &kIidClassFactory, &factory), "DllGetClassObject");
    check(CALL(factory, kCreateInstance, HRESULT(*)(Object, Object, const GUID*, Object*), NULL, iid, &root),
          "CreateInstance");
    return root;
}

/* The I2CBus class: a class of its own beside the root, with the adapter BUS chosen. */
static Object i2c_bus(long bus) {
    Object object = created(&kClsidI2CBus, &kIidI2CBus);
    service_of_last_call = "libsmbus.so";
    if (bus >= 0) check(CALL(object, kBusPutBusNumber, HRESULT(*)(Object, int32_t), (int32_t)bus), "BusNumber");
    return object;
}

/* A BSTR's UTF-16 text as ASCII (kernel names are). The string is left to the process's end. */
static void print_bstr(const uint16_t* text) {
    for (; text && *text; ++text) putchar(*text < 0x80 ? (char)*text : '?');
}

static int buses(void) {
    Object bus = i2c_bus(-1);
    int16_t count = 0;
    check(CALL(bus, kBusGetAdapterCount, HRESULT(*)(Object, int16_t*), &count), "AdapterCount");
    for (int16_t i = 0; i < count; ++i) {
        int32_t number = 0;
        int16_t kind = 0;
        uint16_t* name = NULL;
        check(CALL(bus, kBusAdapterNumber, HRESULT(*)(Object, int16_t, int32_t*), i, &number), "AdapterNumber");
        check(CALL(bus, kBusAdapterKind, HRESULT(*)(Object, int16_t, int16_t*), i, &kind), "AdapterKind");
        check(CALL(bus, kBusAdapterName, HRESULT(*)(Object, int16_t, uint16_t**), i, &name), "AdapterName");
        printf("%d %d ", (int)number, (int)kind);
        print_bstr(name);
        putchar('\n');
    }
    return 0;
}

static Object child(Object parent, int slot, const char* what) {
    Object object = NULL;
    check(CALL(parent, slot, HRESULT(*)(Object, Object*), &object), what);
    return object;
}

static long number(const char* text) {
    char* end = NULL;
    long value = strtol(text, &end, 0);
    if (!*text || *end) {
        fprintf(stderr, "not a number: %s\n", text);
        exit(2);
    }
    return value;
}

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

/* The register object of offset 0, 1 or 2 with the port of that index selected. */
static Object register_object(Object root, long index, long reg) {
    static const int slots[] = {kPortGetDataPort, kPortGetStatusPort, kPortGetControlPort};
    if (reg < 0 || reg > 2) exit(2);
    Object port = child(root, kRootGetPrinterPort, "PrinterPort");
    check(CALL(port, kPortPutPortAddressIndex, HRESULT(*)(Object, uint8_t), (uint8_t)index), "PortAddressIndex");
    return child(port, slots[reg], "register object");
}

/* Value let and get sit at 9 and 10 on DataPort (after its EEPROM pair), at 7 and 8 elsewhere. */
static int value_slot(long reg, int get) { return (reg == 0 ? 9 : 7) + get; }

static int ports(Object root) {
    Object port = child(root, kRootGetPrinterPort, "PrinterPort");
    uint8_t count = 0;
    check(CALL(port, kPortGetPrinterPortsDetected, HRESULT(*)(Object, uint8_t*), &count), "PrinterPortsDetected");
    printf("count %u\n", count);
    for (uint8_t i = 0; i < count; ++i) {
        int16_t base = 0;
        check(CALL(port, kPortPutPortAddressIndex, HRESULT(*)(Object, uint8_t), i), "PortAddressIndex");
        check(CALL(port, kPortGetPortAddress, HRESULT(*)(Object, int16_t*), &base), "PortAddress");
        printf("port %u base %X\n", i, (unsigned)(uint16_t)base);
    }
    return 0;
}

static Object host_adapter(Object root, int argc, char** argv, int base_arg) {
    service_of_last_call = "libsmbus.so";
    Object smbus = child(root, kRootGetSMBus, "SMBus");
    if (argc > base_arg) check(CALL(smbus, kSmbusPutBase, HRESULT(*)(Object, int32_t), (int32_t)number(argv[base_arg])), "SMBusBaseAddress");
    return smbus;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: see the head of velacom_probe.c\n");
        return 2;
    }
    const char* verb = argv[1];
    if (!strcmp(verb, "buses")) return buses();
    if (!strcmp(verb, "bus-read") && argc == 5) {
        uint8_t value = 0;
        check(CALL(i2c_bus(number(argv[2])), kBusPortRead, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t*),
                   (uint8_t)number(argv[3]), (uint8_t)number(argv[4]), &value),
              "PortRead");
        printf("%02X\n", value);
        return 0;
    }
    if (!strcmp(verb, "bus-write") && argc == 6) {
        check(CALL(i2c_bus(number(argv[2])), kBusPortWrite, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t),
                   (uint8_t)number(argv[3]), (uint8_t)number(argv[4]), (uint8_t)number(argv[5])),
              "PortWrite");
        return 0;
    }
    if (!strcmp(verb, "bus-bench") && argc == 6) {
        Object bus = i2c_bus(number(argv[2]));
        long count = number(argv[5]);
        uint8_t value = 0;
        /* The first access lists the adapters and opens the device, as creating the root does for
           the host adapter before smbus-bench starts its clock: it is not counted. */
        check(CALL(bus, kBusPortRead, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t*), (uint8_t)number(argv[3]),
                   (uint8_t)number(argv[4]), &value),
              "PortRead");
        double start = now_us();
        for (long i = 0; i < count; ++i)
            check(CALL(bus, kBusPortRead, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t*), (uint8_t)number(argv[3]),
                       (uint8_t)number(argv[4]), &value),
                  "PortRead");
        printf("%.1f\n", (now_us() - start) / count);
        return 0;
    }
    Object root = created(&kClsidVelaComPort, &kIidVelaComPort);
    if (!strcmp(verb, "ports")) return ports(root);
    if (!strcmp(verb, "port-read") && argc == 4) {
        uint8_t value = 0;
        Object r = register_object(root, number(argv[2]), number(argv[3]));
        check(CALL(r, value_slot(number(argv[3]), 1), HRESULT(*)(Object, uint8_t*), &value), "Value get");
        printf("%02X\n", value);
        return 0;
    }
    if (!strcmp(verb, "port-write") && argc == 5) {
        Object r = register_object(root, number(argv[2]), number(argv[3]));
        check(CALL(r, value_slot(number(argv[3]), 0), HRESULT(*)(Object, uint8_t), (uint8_t)number(argv[4])), "Value let");
        return 0;
    }
    if (!strcmp(verb, "port-read-timed") && argc == 4) {
        uint8_t value = 0;
        Object r = register_object(root, number(argv[2]), number(argv[3]));
        double start = now_us();
        HRESULT hr = CALL(r, value_slot(number(argv[3]), 1), HRESULT(*)(Object, uint8_t*), &value);
        printf("took %.1f ms\n", (now_us() - start) / 1e3);
        fflush(stdout);
        check(hr, "Value get");
        printf("%02X\n", value);
        return 0;
    }
    if (!strcmp(verb, "port-write-read") && argc == 5) {
        uint8_t value = 0;
        Object r = register_object(root, number(argv[2]), number(argv[3]));
        check(CALL(r, value_slot(number(argv[3]), 0), HRESULT(*)(Object, uint8_t), (uint8_t)number(argv[4])), "Value let");
        check(CALL(r, value_slot(number(argv[3]), 1), HRESULT(*)(Object, uint8_t*), &value), "Value get");
        printf("%02X\n", value);
        return 0;
    }
    if (!strcmp(verb, "port-bench") && argc == 4) {
        Object r = register_object(root, number(argv[2]), 1);
        long count = number(argv[3]);
        uint8_t value = 0;
        double start = now_us();
        for (long i = 0; i < count; ++i) check(CALL(r, 8, HRESULT(*)(Object, uint8_t*), &value), "Value get");
        printf("%.1f\n", (now_us() - start) / count);
        return 0;
    }
    if (!strcmp(verb, "smbus-base")) {
        int32_t base = 0;
        check(CALL(host_adapter(root, argc, argv, 99), kSmbusGetBase, HRESULT(*)(Object, int32_t*), &base), "SMBusBaseAddress");
        printf("%X\n", (unsigned)base);
        return 0;
    }
    if (!strcmp(verb, "smbus-read") && (argc == 4 || argc == 5)) {
        uint8_t value = 0;
        Object smbus = host_adapter(root, argc, argv, 4);
        check(CALL(smbus, kSmbusPortRead, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t*), (uint8_t)number(argv[2]),
                   (uint8_t)number(argv[3]), &value),
              "PortRead");
        printf("%02X\n", value);
        return 0;
    }
    if (!strcmp(verb, "smbus-write") && (argc == 5 || argc == 6)) {
        Object smbus = host_adapter(root, argc, argv, 5);
        check(CALL(smbus, kSmbusPortWrite, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t), (uint8_t)number(argv[2]),
                   (uint8_t)number(argv[3]), (uint8_t)number(argv[4])),
              "PortWrite");
        return 0;
    }
    if (!strcmp(verb, "smbus-bench") && (argc == 5 || argc == 6)) {
        Object smbus = host_adapter(root, argc, argv, 5);
        long count = number(argv[4]);
        uint8_t value = 0;
        double start = now_us();
        for (long i = 0; i < count; ++i)
            check(CALL(smbus, kSmbusPortRead, HRESULT(*)(Object, uint8_t, uint8_t, uint8_t*), (uint8_t)number(argv[2]),
                       (uint8_t)number(argv[3]), &value),
                  "PortRead");
        printf("%.1f\n", (now_us() - start) / count);
        return 0;
    }
    fprintf(stderr, "unknown command or wrong arguments: %s\n", verb);
    return 2;
}
