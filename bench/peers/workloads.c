/* The four workloads in C, the floor the others are measured against.
 * Lists and trees are malloc'd cells, freed once counted. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long fib(long n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

/* The bound is read once at run time, so the compiler cannot replace the
 * loop by its closed form. */
static volatile long count_limit = 200000000;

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

static long lists(void) {
  long last = 0;
  for (int k = 0; k < 20; ++k) {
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

static long trees(void) {
  struct node *long_lived = make(16);
  long sum = 0;
  for (int k = 0; k < 40; ++k) {
    struct node *t = make(18);
    sum += count_nodes(t);
    free_tree(t);
  }
  sum += count_nodes(long_lived);
  free_tree(long_lived);
  return sum;
}

int main(int argc, char **argv) {
  const char *w = argc == 2 ? argv[1] : "";
  long answer;
  if (strcmp(w, "fib") == 0)
    answer = fib(32);
  else if (strcmp(w, "loop") == 0)
    answer = count(0, 0, count_limit);
  else if (strcmp(w, "lists") == 0)
    answer = lists();
  else if (strcmp(w, "trees") == 0)
    answer = trees();
  else {
    fprintf(stderr, "usage: %s fib|loop|lists|trees\n", argv[0]);
    return 2;
  }
  printf("%ld\n", answer);
  return 0;
}
