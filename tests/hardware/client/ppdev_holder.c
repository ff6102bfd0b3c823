/* Another program that uses a parallel port, as a printer tool or a second instance would:
 * it claims /dev/parportN the ordinary way (no PPEXCL), keeps writing and reading the data
 * register for SECONDS, and reports the slowest ioctl it saw. A claimer that sleeps inside
 * ppdev's global lock holds every such ioctl up; a claim that is refused at once does not.
 *
 *   ppdev_holder DEVICE SECONDS READY_FILE
 *
 * Creates READY_FILE once the port is claimed; prints "slowest_ms N" at the end. */

#include <fcntl.h>
#include <linux/ppdev.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: ppdev_holder DEVICE SECONDS READY_FILE\n");
        return 2;
    }
    int fd = open(argv[1], O_RDWR);
    if (fd < 0 || ioctl(fd, PPCLAIM) != 0) {
        perror(argv[1]);
        return 1;
    }
    close(open(argv[3], O_CREAT | O_WRONLY, 0644));
    const double end = now_ms() + atof(argv[2]) * 1e3;
    double slowest = 0;
    unsigned char value = 0;
    while (now_ms() < end) {
        double before = now_ms();
        ioctl(fd, PPWDATA, &value);
        ioctl(fd, PPRDATA, &value);
        double took = now_ms() - before;
        if (took > slowest) slowest = took;
        ++value;
        usleep(1000);
    }
    double before = now_ms();
    ioctl(fd, PPRELEASE);
    if (now_ms() - before > slowest) slowest = now_ms() - before;
    close(fd);
    printf("slowest_ms %.1f\n", slowest);
    return 0;
}
