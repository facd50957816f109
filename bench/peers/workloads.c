/* The four workloads in C, the floor the others are measured against.
 * Lists and trees are malloc'd cells, freed once counted. An optional size
 * after the workload's name sets fib's n, the loop's count or the rounds of
 * lists or trees. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long fib(long n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static long count(long i, long acc, long limit) { return i < limit ? count(i + 1, acc + i, limit) : acc; }

struct cell {
  long head;
  struct cell *tail;
};

static struct cell *cons(long head, struct cell *tail) {
  struct cell *c = malloc(sizeof *c);
  if (!c) abort();
  c->head = head;
  c->tail = tail;
  return c;
}

static struct cell *build(long i, struct cell *acc) { return i < 0 ? acc : build(i - 1, cons(i, acc)); }

/* The library: map in order, fold from the left. */
static struct cell *map(long (*f)(long), const struct cell *l) {
  struct cell *first = NULL, **end = &first;
  for (; l; l = l->tail) {
    *end = cons(f(l->head), NULL);
    end = &(*end)->tail;
  }
  return first;
}

static long fold_left(long (*f)(long, long), long acc, const struct cell *l) {
  for (; l; l = l->tail) acc = f(acc, l->head);
  return acc;
}

static void free_list(struct cell *l) {
  while (l) {
    struct cell *next = l->tail;
    free(l);
    l = next;
  }
}

static long add1(long x) { return x + 1; }
static long add(long a, long b) { return a + b; }

static long lists(long rounds) {
  long last = 0;
  for (long k = 0; k < rounds; ++k) {
    struct cell *built = build(999999, NULL);
    struct cell *mapped = map(add1, built);
    last = fold_left(add, 0, mapped);
    free_list(built);
    free_list(mapped);
  }
  return last;
}

struct node {
  struct node *left, *right;
};

static struct node *make(int depth) {
  struct node *n = malloc(sizeof *n);
  if (!n) abort();
  n->left = depth == 0 ? NULL : make(depth - 1);
  n->right = depth == 0 ? NULL : make(depth - 1);
  return n;
}

static long count_nodes(const struct node *t) { return t ? 1 + count_nodes(t->left) + count_nodes(t->right) : 0; }

static void free_tree(struct node *t) {
  if (!t) return;
  free_tree(t->left);
  free_tree(t->right);
  free(t);
}

static long trees(long rounds) {
  struct node *long_lived = make(16);
  long sum = 0;
  for (long k = 0; k < rounds; ++k) {
    struct node *t = make(18);
    sum += count_nodes(t);
    free_tree(t);
  }
  sum += count_nodes(long_lived);
  free_tree(long_lived);
  return sum;
}

/* The loop's bound is read at run time, so the compiler cannot replace the
 * loop by its closed form. */
static long loop(long limit) { return count(0, 0, limit); }

struct workload {
  const char *name;
  long (*run)(long size);
  long default_size;
};

static const struct workload workloads[] = {
    {"fib", fib, 32}, {"loop", loop, 200000000}, {"lists", lists, 20}, {"trees", trees, 40}};

int main(int argc, char **argv) {
  for (size_t i = 0; (argc == 2 || argc == 3) && i < sizeof workloads / sizeof *workloads; ++i) {
    const struct workload *w = &workloads[i];
    if (strcmp(argv[1], w->name) != 0) continue;
    char *end = "";
    long size = argc == 3 ? strtol(argv[2], &end, 10) : w->default_size;
    if (*end != '\0' || (argc == 3 && end == argv[2]) || size < 0) break;
    printf("%ld\n", w->run(size));
    return 0;
  }
  fprintf(stderr, "usage: %s fib|loop|lists|trees [size]\n", argv[0]);
  return 2;
}
